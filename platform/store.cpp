// The embedded file store: names to read-only bytes inside the program, opened as "incbin::name".
#include <algorithm>
#include <cctype>

#include "platform/internal.h"

namespace platform {
namespace {

struct StoredFile {
  std::string name;
  const unsigned char* data;
  int size;
};

struct Store {
  std::vector<StoredFile> files;
  std::vector<std::string> openLog;
};

Store& TheStore() {
  static Store store;
  return store;
}

}  // namespace

int IncbinRegister(const std::string& name, const unsigned char* data, int size) {
  Store& s = TheStore();
  for (const StoredFile& f : s.files) {
    if (f.name == name) return 0;
  }
  s.files.push_back({name, data, size < 0 ? 0 : size});
  return 1;
}

bool OpenStream(const std::string& url, Stream& out, bool write) {
  out = Stream{};
  const std::size_t sep = url.find("::");
  if (sep == std::string::npos) return false;
  std::string protocol = url.substr(0, sep);
  std::transform(protocol.begin(), protocol.end(), protocol.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (protocol != "incbin" || write) return false;
  const std::string name = url.substr(sep + 2);
  Store& s = TheStore();
  for (const StoredFile& f : s.files) {
    if (f.name == name) {
      s.openLog.push_back(name);
      out.data = f.data;
      out.size = f.size;
      return true;
    }
  }
  return false;
}

namespace detail {
void ResetStore() {
  ResetDecodeAhead();
  TheStore().files.clear();
  TheStore().openLog.clear();
}
}  // namespace detail

const std::vector<std::string>& testing::StoreOpenLog() { return TheStore().openLog; }

}  // namespace platform
