/*
 * Reads a PNG from the source tree's assets folder through libpng into 8-bit RGBA rows, keeping
 * the file's own width, height, colour type, bit depth and interlace as stored. A file that cannot
 * be opened or decoded adds a gtest failure and answers an empty Image.
 */
#pragma once
// Reads a committed asset with libpng itself, so the asset tests do not lean on the game's loader.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace asset_png {

struct Image {
  int width = 0, height = 0, colourType = -1, bitDepth = 0, interlace = -1;
  std::vector<unsigned char> rgba;  // expanded to RGBA; alpha 255 where the file has none
  // No bounds check; a 160-wide image puts (2, 1) at byte (160 + 2) * 4 = 648.
  const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  int a(int x, int y) const { return at(x, y)[3]; }
};

inline Image Load(const std::string& name) {
  Image img;
  const std::string path = std::string(QUILLON_SOURCE_DIR) + "/assets/" + name;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    ADD_FAILURE() << "cannot open " << path;
    return img;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng jumps back here on a decode error; a fresh Image is returned so no half-read pixels
  // escape.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    ADD_FAILURE() << "cannot decode " << path;
    return Image{};
  }
  png_init_io(png, f);
  png_read_info(png, info);
  img.width = static_cast<int>(png_get_image_width(png, info));
  img.height = static_cast<int>(png_get_image_height(png, info));
  img.colourType = png_get_color_type(png, info);
  img.bitDepth = png_get_bit_depth(png, info);
  img.interlace = png_get_interlace_type(png, info);
  // RGB files get alpha 255 appended as each pixel's fourth byte.
  if (img.colourType == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  // Lets png_read_image merge interlaced passes into whole rows.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
  std::vector<png_bytep> rows(img.height);
  // Each row points into rgba at a stride of width * 4, so libpng writes straight into the buffer.
  for (int y = 0; y < img.height; ++y) rows[y] = &img.rgba[static_cast<size_t>(y) * img.width * 4];
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return img;
}

}  // namespace asset_png
