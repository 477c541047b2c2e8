// A reader for RIFF WAVE files of uncompressed PCM samples. Everything is bounds-checked: a file
// that is cut short or lies about its sizes is refused, never read past its end.
#include <cstring>

#include "platform/internal.h"

namespace platform::detail {
namespace {

std::uint32_t U32(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
std::uint16_t U16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

bool ReadWave(const unsigned char* data, int size, WaveData& out) {
  out = WaveData{};
  if (!data || size < 12) return false;
  if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;
  const std::size_t end = static_cast<std::size_t>(size);
  std::size_t pos = 12;
  bool haveFormat = false;
  int bits = 0;
  while (pos + 8 <= end) {
    const unsigned char* chunk = data + pos;
    const std::size_t length = U32(chunk + 4);
    const std::size_t body = pos + 8;
    if (length > end - body) return false;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16) return false;
      const unsigned char* f = data + body;
      const int tag = U16(f);
      const int channels = U16(f + 2);
      const std::uint32_t rate = U32(f + 4);
      bits = U16(f + 14);
      if (tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16)) return false;
      if (rate == 0 || rate > 1000000) return false;
      out.channels = channels;
      out.rate = static_cast<int>(rate);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return false;
      // Whatever follows the samples (metadata, loop marks) is not read.
      const std::size_t frameBytes = static_cast<std::size_t>(out.channels) * (bits / 8);
      const std::size_t frames = length / frameBytes;
      out.samples.resize(frames * static_cast<std::size_t>(out.channels));
      const unsigned char* s = data + body;
      for (std::size_t i = 0; i < out.samples.size(); ++i) {
        out.samples[i] = bits == 16 ? static_cast<std::int16_t>(U16(s + 2 * i))
                                    : static_cast<std::int16_t>((s[i] - 128) << 8);
      }
      return true;
    }
    pos = body + length + (length & 1);
  }
  return false;
}

}  // namespace platform::detail
