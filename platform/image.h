#pragma once
// A loaded image: its cells, the texture each cell gets on the display it is first drawn on, and
// what collisions read.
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
    // width * height pixels, 8 bits each of R, G, B, A, from the load until the cell has its
    // first texture: from then on the renderer holds them, and a texture made later (the other
    // kind, or one for a new display) decodes the cell again.
    detail::Pixels rgba;
    // One bit a texel, row-major: alpha 128 or more. Made from rgba when a collision first reads
    // it, or before rgba goes.
    std::vector<std::uint8_t> opaque;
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
  // The file the cells were cut from, as the store held it, and the place of cell 0 in it.
  const unsigned char* fileData = nullptr;
  int fileSize = 0;
  int firstCell = 0;

  TImage() = default;
  TImage(const TImage&) = delete;
  TImage& operator=(const TImage&) = delete;
  ~TImage();

  // Alpha 128 or more at texel (x, y) of a cell whose opaque bits are made.
  bool Opaque(int frame, int x, int y) const {
    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    return (cells[static_cast<std::size_t>(frame)].opaque[i >> 3] >> (i & 7)) & 1;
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
// the whole picture takes its pixels over. `file` is what the picture was decoded from.
Image MakeImage(const std::string& name, const Stream& file, Picture&& picture, int cellWidth,
                int cellHeight, int first, int count, int flags);
// Makes the cell's opaque bits if it has none yet.
void MakeOpaqueBits(TImage& image, int frame);
// Makes the opaque bits and lets the cell's decoded pixels go.
void LetPixelsGo(TImage& image, int frame);
// Decodes a cell whose pixels went once more, from the bytes it was loaded from; false when the
// store no longer holds them or they do not decode.
bool DecodeCellAgain(TImage& image, int frame);
}  // namespace detail

}  // namespace platform
