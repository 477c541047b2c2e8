// The PNG reader on arbitrary bytes: it either refuses them or gives a picture whose pixel buffer
// is exactly width x height RGBA.
//
// libpng refuses a critical chunk whose checksum is wrong, so nearly every mutation would stop at
// the first checksum. Half of the inputs get their chunks' checksums recomputed first, so that
// damaged headers and image data reach the decoder too.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/internal.h"

namespace {

std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void FixChecksums(std::vector<std::uint8_t>& b) {
  std::size_t pos = 8;
  while (pos + 12 <= b.size()) {
    const std::uint32_t length = Be32(&b[pos]);
    if (length > b.size() - pos - 12) return;
    const uLong crc = crc32(crc32(0, nullptr, 0), &b[pos + 4], static_cast<uInt>(length + 4));
    std::uint8_t* out = &b[pos + 8 + length];
    out[0] = static_cast<std::uint8_t>(crc >> 24);
    out[1] = static_cast<std::uint8_t>(crc >> 16);
    out[2] = static_cast<std::uint8_t>(crc >> 8);
    out[3] = static_cast<std::uint8_t>(crc);
    pos += 12 + length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 24)) return -1;
  std::vector<std::uint8_t> bytes(data, data + size);
  // The choice rides on the last byte, which is rarely inside a chunk that matters.
  if (size > 0 && (data[size - 1] & 1) == 0) FixChecksums(bytes);
  platform::detail::Picture picture;
  const bool ok = platform::detail::DecodePng(bytes.data(), static_cast<int>(bytes.size()), picture);
  if (!ok) {
    if (picture.width != 0 || picture.height != 0 || !picture.pixels.empty()) std::abort();
    return 0;
  }
  if (picture.width <= 0 || picture.height <= 0) std::abort();
  if (picture.pixels.size() !=
      static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4) {
    std::abort();
  }
  if (!picture.hasAlpha) {
    for (std::size_t i = 3; i < picture.pixels.size(); i += 4) {
      if (picture.pixels[i] != 255) std::abort();
    }
  }
  return 0;
}
