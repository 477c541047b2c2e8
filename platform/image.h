#pragma once
// A loaded image: decoded cells kept in memory, and the texture each cell gets on the display it
// is first drawn on.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/internal.h"

namespace platform {

struct TImage {
  struct Cell {
    detail::Pixels rgba;  // width * height pixels, 8 bits each of R, G, B, A
    SDL_Texture* texture = nullptr;
    int textureDisplay = 0;  // the display the texture belongs to (0: none)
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
// The texture of a cell on the open display, made on first use. Null without a display.
SDL_Texture* CellTexture(TImage& image, int frame);
// Makes an image of `count` cells of a decoded picture, masked as the flags say. A cell that is
// the whole picture takes its pixels over.
Image MakeImage(const std::string& name, Picture&& picture, int cellWidth, int cellHeight,
                int first, int count, int flags);
}  // namespace detail

}  // namespace platform
