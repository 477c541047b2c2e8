#pragma once
// A loaded image: decoded cells kept in memory, and the texture each cell gets on the display it
// is first drawn on.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/internal.h"

namespace platform {

struct TImage {
  // Where a cell is not transparent, with a one-texel margin for filtering, inside the cell.
  struct Region {
    int x = 0, y = 0, w = 0, h = 0;
  };
  struct Cell {
    detail::Pixels rgba;  // width * height pixels, 8 bits each of R, G, B, A
    Region region;           // found with the first texture
    bool regionFound = false;
    SDL_Texture* texture = nullptr;  // the region's texels alone
    SDL_Texture* whole = nullptr;    // every texel, for blends that change what alpha 0 covers
    int textureDisplay = 0;  // the display the textures belong to (0: none)
  };

  std::string name;
  int width = 0, height = 0;  // one cell
  int flags = 0;
  float handleX = 0, handleY = 0;
  std::vector<Cell> cells;

  TImage() = default;
  TImage(const TImage&) = delete;
  TImage& operator=(const TImage&) = delete;
  ~TImage();

  std::uint8_t Alpha(int frame, int x, int y) const {
    return cells[static_cast<std::size_t>(frame)]
        .rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 + 3];
  }
};

namespace detail {
// The non-transparent region of a cell's texels (alpha above 0) grown by one texel on each side
// and kept inside the cell; empty (w and h 0) when every texel is transparent.
TImage::Region OpaqueRegion(const std::uint8_t* rgba, int width, int height);
// The texture of a cell on the open display, made on first use, and the part of the cell it
// holds: the cell's region, or the whole cell. Null without a display, or when the region is
// empty.
SDL_Texture* CellTexture(TImage& image, int frame, bool whole, TImage::Region& holds);
// Makes an image of `count` cells of a decoded picture, masked as the flags say. A cell that is
// the whole picture takes its pixels over.
Image MakeImage(const std::string& name, Picture&& picture, int cellWidth, int cellHeight,
                int first, int count, int flags);
}  // namespace detail

}  // namespace platform
