#pragma once
// Writes small PNG files of any colour type, bit depth and interlacing, for tests and fuzz seeds,
// and pictures that are small files but huge images.
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <string>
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

inline void PutBe32(Bytes& b, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// A PNG chunk: its length field (`claimed`, normally data.size()), type, data and a right CRC.
inline Bytes Chunk(const char* type, const Bytes& data, std::uint32_t claimed) {
  Bytes out;
  PutBe32(out, claimed);
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBe32(out, static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), out.data() + 4, static_cast<uInt>(out.size() - 4))));
  return out;
}
inline Bytes Chunk(const char* type, const Bytes& data) {
  return Chunk(type, data, static_cast<std::uint32_t>(data.size()));
}

// `count` bytes of `value` as one zlib stream, deflated piece by piece so that gigabytes cost only
// their compressed size (about a thousandth).
inline Bytes DeflateRun(std::uint64_t count, unsigned char value = 0) {
  constexpr std::size_t piece = 1u << 16;
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  const Bytes run(piece, value);
  Bytes out;
  unsigned char buffer[1u << 14];
  for (std::uint64_t left = count;;) {
    const std::size_t take = left < piece ? static_cast<std::size_t>(left) : piece;
    left -= take;
    z.next_in = const_cast<Bytef*>(run.data());
    z.avail_in = static_cast<uInt>(take);
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int status = Z_OK;
    do {
      z.next_out = buffer;
      z.avail_out = sizeof buffer;
      status = deflate(&z, flush);
      out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    } while (z.avail_out == 0);
    if (status == Z_STREAM_END) break;
  }
  deflateEnd(&z);
  return out;
}

// A valid `width` x `height` picture whose every sample is 0, not interlaced; `extra` (whole
// chunks) goes between the header and the image data.
inline Bytes BlankPng(std::uint32_t width, std::uint32_t height, int colorType, int bitDepth, const Bytes& extra = {}) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes out(kSignature, kSignature + 8);
  Bytes header;
  PutBe32(header, width);
  PutBe32(header, height);
  header.insert(header.end(), {static_cast<unsigned char>(bitDepth), static_cast<unsigned char>(colorType), 0, 0, 0});
  const Bytes ihdr = Chunk("IHDR", header);
  out.insert(out.end(), ihdr.begin(), ihdr.end());
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    const Bytes plte = Chunk("PLTE", Bytes(3 * (std::size_t{1} << bitDepth)));
    out.insert(out.end(), plte.begin(), plte.end());
  }
  out.insert(out.end(), extra.begin(), extra.end());
  // Each row is a filter byte (0, none) and its samples: all zero bytes.
  const std::uint64_t rowBytes = 1 + (std::uint64_t{width} * Channels(colorType) * bitDepth + 7) / 8;
  const Bytes idat = Chunk("IDAT", DeflateRun(rowBytes * height));
  out.insert(out.end(), idat.begin(), idat.end());
  const Bytes iend = Chunk("IEND", {});
  out.insert(out.end(), iend.begin(), iend.end());
  return out;
}

// A zTXt, compressed iTXt or iCCP chunk whose text or profile inflates to `inflated` bytes.
inline Bytes CompressedChunk(const char* type, std::uint64_t inflated) {
  const std::string kind = type;
  Bytes data;
  if (kind == "iCCP") {
    data = {'i', 'c', 'c', 0, 0};  // name, compression method
  } else if (kind == "iTXt") {
    data = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 1, 0, 0, 0};  // keyword, compressed, method, language, translation
  } else {
    data = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};  // keyword, compression method
  }
  const Bytes packed = DeflateRun(inflated, 'x');
  data.insert(data.end(), packed.begin(), packed.end());
  return Chunk(type, data);
}

}  // namespace png_make
