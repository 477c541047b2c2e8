#pragma once
// Writes small PNG files of any colour type, bit depth and interlacing, for tests and fuzz seeds,
// and pictures that are small files but huge images or whose image data inflates past its rows.
#include <png.h>
#include <zlib.h>

#include <algorithm>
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

// Appends a PNG chunk to `out`: its length field (`claimed`, normally `size`), type, the `size`
// bytes at `data` and a right CRC.
inline void AppendChunk(Bytes& out, const char* type, const unsigned char* data, std::size_t size, std::uint32_t claimed) {
  const std::size_t start = out.size();
  PutBe32(out, claimed);
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  PutBe32(out, static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), out.data() + start + 4, static_cast<uInt>(size + 4))));
}
inline Bytes Chunk(const char* type, const Bytes& data, std::uint32_t claimed) {
  Bytes out;
  AppendChunk(out, type, data.data(), data.size(), claimed);
  return out;
}
inline Bytes Chunk(const char* type, const Bytes& data) {
  return Chunk(type, data, static_cast<std::uint32_t>(data.size()));
}

// `count` bytes of `value` as one zlib stream at deflate's best (about 1000 to 1); gigabytes take
// no longer to make than 2 MiB. A piece deflated after a piece of the same bytes inflates the same
// after any such piece, so its deflated bytes, flushed to a byte boundary, stand for every piece
// that follows.
inline Bytes DeflateRun(std::uint64_t count, unsigned char value = 0) {
  constexpr std::size_t kPiece = 1u << 20;
  const Bytes run(static_cast<std::size_t>(count < kPiece ? count : kPiece), value);
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  Bytes out;
  auto deflateSome = [&](std::size_t bytes, int flush) {
    z.next_in = const_cast<Bytef*>(run.data());
    z.avail_in = static_cast<uInt>(bytes);
    unsigned char buffer[1u << 14];
    do {
      z.next_out = buffer;
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    } while (z.avail_out == 0);
  };
  const uLong pieceAdler = adler32(adler32(0, nullptr, 0), run.data(), static_cast<uInt>(run.size()));
  uLong adler = adler32(0, nullptr, 0);
  Bytes repeated;
  std::uint64_t left = count;
  for (int piece = 0; left > run.size(); ++piece, left -= run.size()) {
    if (piece < 2) {
      const std::size_t from = out.size();
      deflateSome(run.size(), Z_SYNC_FLUSH);
      if (piece == 1) repeated.assign(out.begin() + static_cast<std::ptrdiff_t>(from), out.end());
    } else {
      out.insert(out.end(), repeated.begin(), repeated.end());
    }
    adler = adler32_combine(adler, pieceAdler, static_cast<z_off_t>(run.size()));
  }
  deflateSome(static_cast<std::size_t>(left), Z_FINISH);
  deflateEnd(&z);
  // deflate's own Adler-32 counted only the pieces it saw.
  const uLong lastAdler = adler32(adler32(0, nullptr, 0), run.data(), static_cast<uInt>(left));
  adler = adler32_combine(adler, lastAdler, static_cast<z_off_t>(left));
  for (int i = 0; i < 4; ++i) out[out.size() - 4 + i] = static_cast<unsigned char>(adler >> (24 - 8 * i));
  return out;
}

// The bytes a picture's rows inflate to: each row of each pass its filter byte and its samples.
inline std::uint64_t RowBytes(std::uint32_t width, std::uint32_t height, int colorType, int bitDepth, bool interlaced) {
  const std::uint64_t bits = static_cast<std::uint64_t>(Channels(colorType)) * bitDepth;
  std::uint64_t total = 0;
  for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
    const std::uint64_t columns = interlaced ? PNG_PASS_COLS(std::uint64_t{width}, pass) : width;
    const std::uint64_t rows = interlaced ? PNG_PASS_ROWS(std::uint64_t{height}, pass) : height;
    if (columns > 0) total += rows * (1 + (columns * bits + 7) / 8);
  }
  return total;
}

// A picture whose every sample is 0 (each row's filter byte too).
struct Blank {
  std::uint32_t width = 1, height = 1;
  int colorType = PNG_COLOR_TYPE_RGBA;
  int bitDepth = 8;
  bool interlaced = false;
  Bytes extra;                 // whole chunks, between the header and the image data
  std::int64_t pastRows = 0;   // bytes its image data inflates to past the rows (short of them if negative)
  std::size_t chunkBytes = 0;  // the image data cut into IDAT chunks of this size (0: one chunk)
};

inline Bytes BlankPng(const Blank& blank) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes out(kSignature, kSignature + 8);
  auto append = [&](const Bytes& chunk) { out.insert(out.end(), chunk.begin(), chunk.end()); };
  Bytes header;
  PutBe32(header, blank.width);
  PutBe32(header, blank.height);
  header.insert(header.end(), {static_cast<unsigned char>(blank.bitDepth), static_cast<unsigned char>(blank.colorType),
                               0, 0, static_cast<unsigned char>(blank.interlaced ? 1 : 0)});
  append(Chunk("IHDR", header));
  if (blank.colorType == PNG_COLOR_TYPE_PALETTE) append(Chunk("PLTE", Bytes(3 * (std::size_t{1} << blank.bitDepth))));
  append(blank.extra);
  const std::uint64_t rows = RowBytes(blank.width, blank.height, blank.colorType, blank.bitDepth, blank.interlaced);
  const Bytes stream = DeflateRun(static_cast<std::uint64_t>(static_cast<std::int64_t>(rows) + blank.pastRows));
  const std::size_t piece = blank.chunkBytes ? blank.chunkBytes : stream.size();
  out.reserve(out.size() + stream.size() + (stream.size() / piece + 2) * 12);
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    const std::size_t size = std::min(piece, stream.size() - at);
    AppendChunk(out, "IDAT", stream.data() + at, size, static_cast<std::uint32_t>(size));
  }
  append(Chunk("IEND", {}));
  return out;
}

// A valid `width` x `height` blank picture, not interlaced; `extra` (whole chunks) goes between
// the header and the image data.
inline Bytes BlankPng(std::uint32_t width, std::uint32_t height, int colorType, int bitDepth, const Bytes& extra = {}) {
  Blank blank;
  blank.width = width, blank.height = height, blank.colorType = colorType, blank.bitDepth = bitDepth;
  blank.extra = extra;
  return BlankPng(blank);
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
