// assetgen OUTDIR [--only shapes|lettering|sounds] [--contact-sheet FILE]
// Draws every picture and synthesises every recording of the game into OUTDIR (normally assets/).
// --contact-sheet also writes one PNG with every picture of OUTDIR side by side, for review.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "common.h"

namespace {

// Tile is one picture on the contact sheet, with its whole-number enlargement and the top-left
// position that the layout pass assigns.
struct Tile {
  std::string name;
  assetgen::Picture picture;
  int scale = 1;
  int x = 0;
  int y = 0;
};

// ReadPng uses libpng's simplified API. Setting format after begin_read makes finish_read convert
// any PNG to 8-bit RGBA, written tightly packed (row stride 0) into p.rgba.
assetgen::Picture ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) throw std::runtime_error("cannot read " + path);
  image.format = PNG_FORMAT_RGBA;
  assetgen::Picture p(static_cast<int>(image.width), static_cast<int>(image.height));
  if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr))
    throw std::runtime_error("cannot decode " + path);
  return p;
}

// Every picture of OUTDIR on a dark ground, small ones enlarged, in name order.
void WriteContactSheet(const std::string& outDir, const std::string& file) {
  std::vector<Tile> tiles;
  for (const char* folder : {"gfx", "gfx2"}) {
    const std::filesystem::path dir = std::filesystem::path(outDir) / folder;
    if (!std::filesystem::is_directory(dir)) continue;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().extension() == ".png") names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      Tile t;
      t.name = name;
      t.picture = ReadPng(name);
      const int side = std::max(t.picture.width, t.picture.height);
      // The enlargement depends on the longer side: 40 px becomes 4x (160), 80 px becomes 2x
      // (160), and 120 px stays 1x.
      t.scale = side <= 50 ? 4 : (side <= 100 ? 2 : 1);
      tiles.push_back(std::move(t));
    }
  }
  const int maxWidth = 1600;
  const int gap = 6;
  int x = gap, y = gap, rowHeight = 0, width = 0;
  for (Tile& t : tiles) {
    const int w = t.picture.width * t.scale;
    const int h = t.picture.height * t.scale;
    // A row wraps only when it already holds a tile (x > gap). A tile wider than maxWidth
    // therefore sits alone on its own row instead of wrapping forever.
    if (x + w + gap > maxWidth && x > gap) {
      x = gap;
      y += rowHeight + gap;
      rowHeight = 0;
    }
    t.x = x;
    t.y = y;
    x += w + gap;
    rowHeight = std::max(rowHeight, h);
    // Width is the rightmost edge reached, trailing gap included.
    width = std::max(width, x);
  }
  const int height = y + rowHeight + gap;
  // With no pictures the width is 0, and max keeps the sheet at least 1 px wide. The height is
  // then 12, the two gaps.
  assetgen::Picture sheet(std::max(width, 1), std::max(height, 1));
  for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
    sheet.rgba[i] = 14;
    sheet.rgba[i + 1] = 14;
    sheet.rgba[i + 2] = 22;
    sheet.rgba[i + 3] = 255;
  }
  for (const Tile& t : tiles) {
    const assetgen::Picture& p = t.picture;
    // If any colour channel exceeds its alpha, the picture cannot be premultiplied, so it is
    // treated as straight and multiplied by alpha below.
    bool premultiplied = true;
    for (size_t i = 0; i < p.rgba.size() && premultiplied; i += 4)
      for (int c = 0; c < 3; ++c)
        if (p.rgba[i + c] > p.rgba[i + 3]) premultiplied = false;
    // The loops run from -1 to the scaled size inclusive to draw a one-pixel frame around each
    // tile. Since t.x and t.y are at least gap (6), the frame stays inside the sheet.
    for (int py = -1; py <= p.height * t.scale; ++py) {
      for (int px = -1; px <= p.width * t.scale; ++px) {
        std::uint8_t* q = sheet.at(t.x + px, t.y + py);
        if (px < 0 || py < 0 || px == p.width * t.scale || py == p.height * t.scale) {
          q[0] = q[1] = q[2] = 60;  // frame
          continue;
        }
        // Integer division gives nearest-neighbour enlargement.
        const std::uint8_t* s = p.at(px / t.scale, py / t.scale);
        const int a = s[3];
        for (int c = 0; c < 3; ++c) {
          const int colour = premultiplied ? s[c] : s[c] * a / 255;
          // This is source-over onto the opaque ground: colour + ground * (255 - a) / 255. With a
          // = 0 the ground stays as it is; with a = 255 only the picture's colour remains.
          q[c] = static_cast<std::uint8_t>(std::min(255, colour + q[c] * (255 - a) / 255));
        }
      }
    }
  }
  assetgen::WritePng(file, sheet, /*rgbOnly=*/true);
  std::printf("contact sheet: %zu pictures, %d x %d\n", tiles.size(), sheet.width, sheet.height);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: assetgen OUTDIR [--only shapes|lettering|sounds] [--contact-sheet FILE]\n");
    return 2;
  }
  const std::string out = argv[1];
  std::string only;
  std::string contactSheet;
  // Each flag needs a following value, since i + 1 < argc. A trailing flag with no value is
  // ignored, and a repeated flag keeps its last value.
  for (int i = 2; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--only") only = argv[i + 1];
    if (std::string(argv[i]) == "--contact-sheet") contactSheet = argv[i + 1];
  }
  try {
    // The four output folders exist before any maker writes into them.
    for (const char* folder : {"gfx", "gfx2", "sfx", "sfx2"}) assetgen::MakeDirs(out + "/" + folder);
    // An --only value matching none of the three names runs no maker, but the contact sheet is
    // still written if asked for.
    if (only.empty() || only == "shapes") assetgen::MakeShapes(out);
    if (only.empty() || only == "lettering") assetgen::MakeLettering(out);
    if (only.empty() || only == "sounds") assetgen::MakeSounds(out);
    if (!contactSheet.empty()) WriteContactSheet(out, contactSheet);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
