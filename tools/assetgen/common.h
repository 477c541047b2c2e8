#pragma once
// Shared by every part of the generator: a picture buffer and the writers that turn pictures and
// recordings into files. Output must be byte-for-byte the same on every run and machine.
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// 8-bit RGBA, row-major, straight (not premultiplied) unless a picture says otherwise.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4
  Picture() = default;
  Picture(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
  std::uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  const std::uint8_t* at(int x, int y) const {
    return &rgba[(static_cast<size_t>(y) * width + x) * 4];
  }
};

// Writes an 8-bit PNG: colour type 6 (RGBA) or, with rgbOnly, colour type 2 (the alpha channel is
// dropped). No time or text chunks, fixed compression settings. Throws on failure.
void WritePng(const std::string& path, const Picture& picture, bool rgbOnly = false,
              bool interlaced = false);

// One extra RIFF chunk written after "data" (for example "LIST" or "smpl").
struct WavChunk {
  std::string id;  // four characters
  std::vector<std::uint8_t> body;
};

// Writes a RIFF WAVE file: "fmt " (16 bytes, PCM tag 1, 16 bits) right after "WAVE", then "data",
// then the extra chunks in order. `samples` holds interleaved frames. Throws on failure.
void WriteWav(const std::string& path, int channels, int sampleRate,
              const std::vector<std::int16_t>& samples, const std::vector<WavChunk>& extra = {});

// Creates the folder (and its parents). Throws on failure.
void MakeDirs(const std::string& path);

// The three parts of the generator. Each writes its files below outDir (gfx/, gfx2/, sfx/, sfx2/).
void MakeShapes(const std::string& outDir);     // field, paddles, ball, digits, star, waves, trail
void MakeLettering(const std::string& outDir);  // title, captions, options, cards, logos
void MakeSounds(const std::string& outDir);     // the eight recordings

}  // namespace assetgen
