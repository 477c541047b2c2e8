// The embedded file store: names to read-only bytes inside the program, opened as "incbin::name".
#include <algorithm>
#include <cctype>

#include "platform/internal.h"

namespace platform {
namespace {

// Keeps the caller's pointer rather than the bytes, so they must stay alive while registered.
struct StoredFile {
  std::string name;
  const unsigned char* data;
  int size;
};

struct Store {
  std::vector<StoredFile> files;
  // Each successful read open appends its name, repeats included; testing::StoreOpenLog reads it.
  std::vector<std::string> openLog;
};

Store& TheStore() {
  static Store store;
  return store;
}

}  // namespace

// Answers 1 when added and 0 when the name is already taken, so the first registration wins. A
// negative size is stored as 0.
int IncbinRegister(const std::string& name, const unsigned char* data, int size) {
  Store& s = TheStore();
  for (const StoredFile& f : s.files) {
    if (f.name == name) return 0;
  }
  s.files.push_back({name, data, size < 0 ? 0 : size});
  return 1;
}

namespace {

// The registered file a url names, or null.
const StoredFile* Find(const std::string& url) {
  // Splits at the first "::". The protocol is compared case-insensitively, so "INCBIN::a.png"
  // finds "a.png", but the name must match exactly.
  const std::size_t sep = url.find("::");
  if (sep == std::string::npos) return nullptr;
  std::string protocol = url.substr(0, sep);
  std::transform(protocol.begin(), protocol.end(), protocol.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (protocol != "incbin") return nullptr;
  const std::string name = url.substr(sep + 2);
  for (const StoredFile& f : TheStore().files) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

}  // namespace

bool OpenStream(const std::string& url, Stream& out, bool write) {
  // Cleared first, so a failed open leaves an empty Stream.
  out = Stream{};
  // Write opens always fail: the store only hands out read-only bytes.
  const StoredFile* f = write ? nullptr : Find(url);
  if (!f) return false;
  TheStore().openLog.push_back(f->name);
  out.data = f->data;
  out.size = f->size;
  return true;
}

namespace detail {
bool StoreHolds(const std::string& url, const unsigned char* data, int size) {
  const StoredFile* f = Find(url);
  return f && f->data == data && f->size == size;
}

void ResetStore() {
  ResetDecodeAhead();
  TheStore().files.clear();
  TheStore().openLog.clear();
}
}  // namespace detail

const std::vector<std::string>& testing::StoreOpenLog() { return TheStore().openLog; }

}  // namespace platform
