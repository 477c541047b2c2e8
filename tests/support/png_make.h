#pragma once
// Writes small PNG files of any colour type, bit depth and interlacing, for tests and fuzz seeds.
#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <vector>

namespace png_make {

using Bytes = std::vector<unsigned char>;

struct PngLayout {
  int width = 1, height = 1;
  int colorType = PNG_COLOR_TYPE_RGBA;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  bool interlaced = false;
  // One value per channel per pixel, row-major, in the file's bit depth (0..255 or 0..65535).
  std::vector<int> samples;
  std::vector<png_color> palette;  // for PNG_COLOR_TYPE_PALETTE
  std::vector<png_byte> paletteAlpha;
  int transparentKey = -1;  // grey or RGB: the sample value (every channel) that is transparent
};

inline int Channels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGBA: return 4;
    default: return 1;  // palette index
  }
}

inline void AppendBytes(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
inline void NoFlush(png_structp) {}

// The file, or nothing when libpng refuses the layout.
inline Bytes MakePng(const PngLayout& layout) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};  // libpng could not write it
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width), static_cast<png_uint_32>(layout.height),
               layout.bitDepth, layout.colorType,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!layout.palette.empty()) {
    png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
  }
  if (!layout.paletteAlpha.empty()) {
    png_set_tRNS(png, info, layout.paletteAlpha.data(), static_cast<int>(layout.paletteAlpha.size()), nullptr);
  }
  if (layout.transparentKey >= 0) {
    png_color_16 key{};
    key.gray = key.red = key.green = key.blue = static_cast<png_uint_16>(layout.transparentKey);
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  if (layout.bitDepth < 8) png_set_packing(png);  // samples are given one to a byte
  const int ch = Channels(layout.colorType);
  const int bytesPerSample = layout.bitDepth == 16 ? 2 : 1;
  const std::size_t rowBytes = static_cast<std::size_t>(layout.width) * ch * bytesPerSample;
  std::vector<Bytes> rows(static_cast<std::size_t>(layout.height), Bytes(rowBytes));
  for (int y = 0; y < layout.height; ++y) {
    for (int i = 0; i < layout.width * ch; ++i) {
      const int v = layout.samples[static_cast<std::size_t>(y * layout.width * ch + i)];
      if (bytesPerSample == 2) {
        rows[y][static_cast<std::size_t>(i) * 2] = static_cast<unsigned char>(v >> 8);
        rows[y][static_cast<std::size_t>(i) * 2 + 1] = static_cast<unsigned char>(v & 0xff);
      } else {
        rows[y][static_cast<std::size_t>(i)] = static_cast<unsigned char>(v);
      }
    }
  }
  std::vector<png_bytep> pointers;
  for (Bytes& r : rows) pointers.push_back(r.data());
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace png_make
