/*
 * Turns generator data into files: PNGs through libpng, RIFF WAVE files assembled by hand in
 * memory, and output folders. The little-endian byte helpers build the WAVE body first, so the
 * RIFF size can be written in front of it. A small owner closes each output file when its scope
 * ends, including when a writer throws.
 */
#include "common.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace assetgen {

namespace {

// Owns an open output stream. The constructor throws if fopen fails, so an existing File always
// holds an open stream.
struct File {
  FILE* f = nullptr;
  explicit File(const std::string& path) : f(std::fopen(path.c_str(), "wb")) {
    if (!f) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
  }
  ~File() {
    if (f) std::fclose(f);
  }
};

// Writes lowest byte first, as RIFF requires: 16 becomes 10 00 00 00.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Chunk ids must be exactly four bytes or every later offset shifts, so anything else throws.
void PutId(std::vector<std::uint8_t>& out, const std::string& id) {
  if (id.size() != 4) throw std::runtime_error("bad chunk id " + id);
  out.insert(out.end(), id.begin(), id.end());
}

}  // namespace

void WritePng(const std::string& path, const Picture& picture, bool rgbOnly, bool interlaced) {
  File file(path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) throw std::runtime_error("libpng: out of memory");
  // libpng reports errors by longjmp back to here. The structs are freed, and the File destructor
  // closes the stream as the exception unwinds.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng failed writing " + path);
  }
  png_init_io(png, file.f);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, picture.width, picture.height, 8,
               rgbOnly ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Picture is always RGBA. With rgbOnly, only the first three bytes of each pixel are copied,
  // which drops alpha.
  const int channels = rgbOnly ? 3 : 4;
  std::vector<std::uint8_t> rows(static_cast<size_t>(picture.width) * picture.height * channels);
  std::vector<png_bytep> rowPointers(picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = picture.at(x, y);
      std::uint8_t* q = &rows[(static_cast<size_t>(y) * picture.width + x) * channels];
      for (int c = 0; c < channels; ++c) q[c] = p[c];
    }
    rowPointers[y] = &rows[static_cast<size_t>(y) * picture.width * channels];
  }
  png_write_image(png, rowPointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

void WriteWav(const std::string& path, int channels, int sampleRate,
              const std::vector<std::int16_t>& samples, const std::vector<WavChunk>& extra) {
  std::vector<std::uint8_t> body;
  PutId(body, "WAVE");
  PutId(body, "fmt ");
  // fmt body: size 16, format tag 1, then byte rate and block align for 16-bit samples. For
  // example, 2 channels at 44100 Hz give 176400 and 4.
  Put32(body, 16);
  Put16(body, 1);
  Put16(body, static_cast<std::uint16_t>(channels));
  Put32(body, static_cast<std::uint32_t>(sampleRate));
  Put32(body, static_cast<std::uint32_t>(sampleRate * channels * 2));
  Put16(body, static_cast<std::uint16_t>(channels * 2));
  Put16(body, 16);
  PutId(body, "data");
  Put32(body, static_cast<std::uint32_t>(samples.size() * 2));
  for (std::int16_t s : samples) Put16(body, static_cast<std::uint16_t>(s));
  for (const WavChunk& chunk : extra) {
    PutId(body, chunk.id);
    Put32(body, static_cast<std::uint32_t>(chunk.body.size()));
    body.insert(body.end(), chunk.body.begin(), chunk.body.end());
    // RIFF chunks start on even offsets, so an odd body gets one zero pad byte that its size field
    // does not count.
    if (chunk.body.size() % 2 != 0) body.push_back(0);
  }
  std::vector<std::uint8_t> out;
  PutId(out, "RIFF");
  // The RIFF size counts everything after this field, which is the whole body starting at WAVE.
  Put32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  File file(path);
  if (std::fwrite(out.data(), 1, out.size(), file.f) != out.size())
    throw std::runtime_error("short write on " + path);
}

void MakeDirs(const std::string& path) {
  std::string partial;
  // Running to i == size lets the last component be created, after each prefix that ends before a
  // '/'. So "out/gfx" makes "out" and then "out/gfx". An empty prefix from a leading '/' is
  // skipped, and folders that already exist are accepted.
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
        throw std::runtime_error("cannot create " + partial + ": " + std::strerror(errno));
    }
    if (i < path.size()) partial += path[i];
  }
}

}  // namespace assetgen
