#pragma once
// Small PNG and WAV files made by the tests themselves, and a store that keeps their bytes alive.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/testing.h"
#include "support/png_make.h"

// The statement must end the process with the null-object error on standard output (which the
// death test reads through standard error) and a non-zero status.
#define EXPECT_NULL_OBJECT_EXIT(statement)                                                   \
  EXPECT_EXIT(                                                                               \
      {                                                                                      \
        dup2(2, 1);                                                                          \
        statement;                                                                           \
      },                                                                                     \
      ::testing::ExitedWithCode(1), "Attempt to access field or method of Null object")

namespace fixtures {

using Bytes = std::vector<unsigned char>;

using png_make::Channels;
using png_make::PngLayout;

inline Bytes MakePng(const PngLayout& layout) {
  Bytes out = png_make::MakePng(layout);
  if (out.empty()) ADD_FAILURE() << "libpng could not write the fixture";
  return out;
}

// An 8-bit RGBA picture whose pixel (x, y) is f(x, y) = {r, g, b, a}.
template <class F>
Bytes RgbaPng(int w, int h, F f) {
  PngLayout layout;
  layout.width = w;
  layout.height = h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::array<int, 4> p = f(x, y);
      layout.samples.insert(layout.samples.end(), p.begin(), p.end());
    }
  }
  return fixtures::MakePng(layout);
}

// An 8-bit RGB picture (no alpha) whose pixel (x, y) is f(x, y) = {r, g, b}.
template <class F>
Bytes RgbPng(int w, int h, F f, bool interlaced = false) {
  PngLayout layout;
  layout.width = w;
  layout.height = h;
  layout.colorType = PNG_COLOR_TYPE_RGB;
  layout.interlaced = interlaced;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::array<int, 3> p = f(x, y);
      layout.samples.insert(layout.samples.end(), p.begin(), p.end());
    }
  }
  return fixtures::MakePng(layout);
}

using png_make::Chunk;

// `png` with `chunk` placed straight after its header (signature and IHDR: 33 bytes).
inline Bytes AfterHeader(const Bytes& png, const Bytes& chunk) {
  Bytes out(png.begin(), png.begin() + 33);
  out.insert(out.end(), chunk.begin(), chunk.end());
  out.insert(out.end(), png.begin() + 33, png.end());
  return out;
}

struct WavSpec {
  int format = 1;
  int channels = 1;
  int rate = 44100;
  int bits = 16;
  std::vector<std::int16_t> samples;  // interleaved
  Bytes trailingChunk;                // a whole chunk placed after "data"
  Bytes chunkBeforeFormat;            // a whole chunk placed before "fmt "
};

inline void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
inline void Put16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}

inline Bytes MakeWav(const WavSpec& s) {
  Bytes body;
  body.insert(body.end(), {'W', 'A', 'V', 'E'});
  body.insert(body.end(), s.chunkBeforeFormat.begin(), s.chunkBeforeFormat.end());
  body.insert(body.end(), {'f', 'm', 't', ' '});
  Put32(body, 16);
  Put16(body, static_cast<std::uint16_t>(s.format));
  Put16(body, static_cast<std::uint16_t>(s.channels));
  Put32(body, static_cast<std::uint32_t>(s.rate));
  Put32(body, static_cast<std::uint32_t>(s.rate * s.channels * s.bits / 8));
  Put16(body, static_cast<std::uint16_t>(s.channels * s.bits / 8));
  Put16(body, static_cast<std::uint16_t>(s.bits));
  body.insert(body.end(), {'d', 'a', 't', 'a'});
  if (s.bits == 8) {
    Put32(body, static_cast<std::uint32_t>(s.samples.size()));
    for (std::int16_t v : s.samples) body.push_back(static_cast<unsigned char>((v >> 8) + 128));
    if (s.samples.size() & 1) body.push_back(0);
  } else {
    Put32(body, static_cast<std::uint32_t>(s.samples.size() * 2));
    for (std::int16_t v : s.samples) Put16(body, static_cast<std::uint16_t>(v));
  }
  body.insert(body.end(), s.trailingChunk.begin(), s.trailingChunk.end());
  Bytes out = {'R', 'I', 'F', 'F'};
  Put32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A mono 16-bit recording of `frames` samples of a ramp.
inline Bytes ToneWav(int rate, int frames, int channels = 1) {
  WavSpec s;
  s.rate = rate;
  s.channels = channels;
  for (int i = 0; i < frames * channels; ++i) s.samples.push_back(static_cast<std::int16_t>((i * 97) % 20000 - 10000));
  return MakeWav(s);
}

// Keeps fixture bytes alive for as long as the store refers to them (the store copies nothing).
class Files {
 public:
  // Registers `bytes` under `name`; answers IncbinRegister's result.
  int Add(const std::string& name, Bytes bytes) {
    kept_.push_back(std::move(bytes));
    return platform::IncbinRegister(name, kept_.back().data(), static_cast<int>(kept_.back().size()));
  }

 private:
  std::deque<Bytes> kept_;
};

// Every test starts from a fresh platform: virtual clock, offscreen video, recording audio.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    platform::testing::Reset(Config());
  }
  void TearDown() override { platform::testing::Reset(Config()); }
  virtual platform::testing::Config Config() { return {}; }
  Files files;
};

}  // namespace fixtures
