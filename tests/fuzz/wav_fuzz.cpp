// The WAV reader on arbitrary bytes: it either refuses them or gives PCM of a sane format whose
// samples fit in the file.
#include <cstdint>
#include <cstdlib>

#include "platform/internal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 24)) return -1;
  platform::detail::WaveData wave;
  if (!platform::detail::ReadWave(data, static_cast<int>(size), wave)) {
    if (!wave.samples.empty()) std::abort();
    return 0;
  }
  if (wave.channels != 1 && wave.channels != 2) std::abort();
  if (wave.rate <= 0) std::abort();
  if (wave.samples.size() % static_cast<std::size_t>(wave.channels) != 0) std::abort();
  // 8-bit samples take one byte each, 16-bit two: never more samples than bytes.
  if (wave.samples.size() > size) std::abort();
  return 0;
}
