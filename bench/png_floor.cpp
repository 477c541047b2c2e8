// The start-up's floor: libpng alone decoding the embedded pictures to 8-bit RGBA, with nothing
// else the loader does (no masking, no cutting into cells, no copies).
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "game/startup/catalogue.h"
#include "platform/platform.h"

namespace bench {
namespace {

struct Source {
  const unsigned char* data;
  std::size_t size, pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* s = static_cast<Source*>(png_get_io_ptr(png));
  if (length > s->size - s->pos) png_error(png, "short");
  std::memcpy(out, s->data + s->pos, length);
  s->pos += length;
}

// Answers false on a damaged file; the pixels land in `rgba`.
bool Decode(const platform::Stream& stream, std::vector<unsigned char>& rgba,
            std::vector<png_bytep>& rows, bool checksums) {
  Source src{stream.data, static_cast<std::size_t>(stream.size), 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &src, ReadFromMemory);
  if (!checksums) {
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  }
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  const int type = png_get_color_type(png, info);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_expand(png);
  png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  rgba.resize(std::size_t{w} * h * 4);
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = rgba.data() + std::size_t{y} * w * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

std::int64_t DecodeFloorNs(int& count, bool keep, bool checksums) {
  // Opened through the store, as the loads open them: the start-up must have registered them.
  std::vector<platform::Stream> streams;
  for (const quillon::Asset& e : quillon::kAssets) {
    if (e.kind == quillon::AssetKind::Sound) continue;
    platform::Stream s;
    if (platform::OpenStream("incbin::" + std::string(e.file), s)) streams.push_back(s);
  }
  count = 0;
  std::vector<std::vector<unsigned char>> kept;
  kept.reserve(streams.size());
  const std::int64_t start = WallNs();
  for (const platform::Stream& s : streams) {
    std::vector<unsigned char> rgba;
    std::vector<png_bytep> rows;
    if (Decode(s, rgba, rows, checksums)) ++count;
    // Kept, the pixels need fresh memory for every picture, as the game's do.
    if (keep) kept.push_back(std::move(rgba));
  }
  const std::int64_t took = WallNs() - start;
  return took;
}

std::int64_t WarmLoadsNs() {
  std::vector<platform::Image> kept;
  const std::int64_t start = WallNs();
  for (const quillon::Asset& e : quillon::kAssets) {
    const std::string url = "incbin::" + std::string(e.file);
    if (e.kind == quillon::AssetKind::Image) kept.push_back(platform::LoadImage(url, -1));
    if (e.kind == quillon::AssetKind::Strip)
      kept.push_back(platform::LoadAnimImage(url, e.cellWidth, e.cellHeight, 0, e.cells, -1));
  }
  return WallNs() - start;
}

}  // namespace bench
