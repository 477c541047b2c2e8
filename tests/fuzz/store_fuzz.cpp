// The store's names: lines of the input are registered as files (the bytes of each file are its
// own line), then the last line is opened as a url. Opening must find exactly the first file
// registered under the name after a case-blind "incbin::", and nothing for any other url.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/internal.h"

namespace {

struct Entry {
  std::string name;
  const unsigned char* data;
  int size;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  platform::detail::ResetStore();
  std::vector<std::string> lines;
  std::vector<std::size_t> starts;
  std::size_t from = 0;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == '\n') {
      lines.emplace_back(reinterpret_cast<const char*>(data) + from, i - from);
      starts.push_back(from);
      from = i + 1;
    }
  }
  const std::string url = lines.back();
  lines.pop_back();

  std::vector<Entry> model;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool fresh = std::none_of(model.begin(), model.end(),
                                    [&](const Entry& e) { return e.name == lines[i]; });
    const auto* bytes = data + starts[i];
    const int added = platform::IncbinRegister(lines[i], bytes, static_cast<int>(lines[i].size()));
    if (added != (fresh ? 1 : 0)) std::abort();
    if (fresh) model.push_back({lines[i], bytes, static_cast<int>(lines[i].size())});
  }

  const Entry* expected = nullptr;
  std::string protocol = url.substr(0, std::min<std::size_t>(url.size(), 8));
  std::transform(protocol.begin(), protocol.end(), protocol.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (protocol == "incbin::") {
    const std::string name = url.substr(8);
    for (const Entry& e : model) {
      if (e.name == name) expected = &e;
    }
  }

  platform::Stream stream;
  const bool opened = platform::OpenStream(url, stream);
  if (opened != (expected != nullptr)) std::abort();
  if (opened && (stream.data != expected->data || stream.size != expected->size)) std::abort();
  if (!opened && (stream.data != nullptr || stream.size != 0)) std::abort();
  // Never for writing.
  platform::Stream w;
  if (platform::OpenStream(url, w, true) || w.data != nullptr) std::abort();
  return 0;
}
