// Image loading (decode, mask, cut into cells) and the pixel-exact collision test.
#include "platform/image.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

namespace platform {
namespace {

// A running total of bytes handed out by AllocatePixelBytes less those returned by FreePixelBytes,
// whichever path each took; it is only a counter read by testing::DecodedPixelBytes, so relaxed
// ordering is enough.
std::atomic<long long>& HeldPixelBytes() {
  static std::atomic<long long> bytes{0};
  return bytes;
}

// Used when a load passes flags of -1 (see EffectiveFlags).
constexpr int kAutoImageFlags = MASKEDIMAGE | FILTEREDIMAGE;

// Transparent black pixels take the average colour of their non-black neighbours, so a filtered
// drawing shows no dark fringe around the picture.
void MaskCell(detail::Pixels& rgba, int w, int h) {
  // Neighbours are read from this untouched copy, so a mask pixel filled earlier in the scan never
  // feeds the average of the next one.
  const detail::Pixels src = rgba;
  auto isMask = [&](int x, int y) {
    const std::uint8_t* p = &src[(static_cast<std::size_t>(y) * w + x) * 4];
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      // A pixel that is not pure black is made fully opaque whatever alpha it decoded with;
      // MaskCell is only called for pictures without alpha.
      if (!isMask(x, y)) {
        p[3] = 255;
        continue;
      }
      int sum[3] = {0, 0, 0};
      int n = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h || isMask(nx, ny)) continue;
          const std::uint8_t* q = &src[(static_cast<std::size_t>(ny) * w + nx) * 4];
          for (int c = 0; c < 3; ++c) sum[c] += q[c];
          ++n;
        }
      }
      // The average truncates: neighbours (200,0,0) and (101,51,0) give (150,25,0). A mask pixel
      // with no unmasked neighbour stays black, and every mask pixel ends with alpha 0.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(n ? sum[c] / n : 0);
      p[3] = 0;
    }
  }
}

// The opened stream is kept by the caller, and MakeImage stores its data and size on the image for
// DecodeCellAgain.
bool DecodeUrl(const std::string& url, Stream& stream, detail::Picture& picture) {
  if (!OpenStream(url, stream)) return false;
  return detail::DecodeStoredPicture(stream.data, stream.size, picture);
}

int EffectiveFlags(int flags) { return flags == -1 ? kAutoImageFlags : flags; }

// RuntimeError does not return, so this returns only for a frame within the image's cells.
TImage& Checked(const Image& image, int frame) {
  TImage& img = Deref(image);
  if (frame < 0 || frame >= static_cast<int>(img.cells.size())) {
    RuntimeError("Attempt to index array element beyond array length");
  }
  return img;
}

}  // namespace

namespace detail {

namespace {

// Copies cell k of a picture cut into cells of cellWidth x cellHeight, masked as the flags say.
void CutCell(const Picture& picture, int cellWidth, int cellHeight, int k, int flags, Pixels& rgba) {
  // Cells are counted row by row across the picture. A 100-pixel-wide picture cut into 32-pixel
  // cells has 3 columns (the last 4 pixels are never used), so k = 4 starts at x0 = 32, y0 =
  // cellHeight. The caller must keep k below columns * rows.
  const int columns = picture.width / cellWidth;
  const int x0 = (k % columns) * cellWidth;
  const int y0 = (k / columns) * cellHeight;
  const std::size_t rowBytes = static_cast<std::size_t>(cellWidth) * 4;
  rgba.resize(rowBytes * static_cast<std::size_t>(cellHeight));
  for (int y = 0; y < cellHeight; ++y) {
    const std::uint8_t* from = &picture.pixels[(static_cast<std::size_t>(y0 + y) * picture.width + x0) * 4];
    std::copy(from, from + rowBytes, rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes * y));
  }
  if (!picture.hasAlpha && (flags & MASKEDIMAGE)) MaskCell(rgba, cellWidth, cellHeight);
}

}  // namespace

Image MakeImage(const std::string& name, const Stream& file, Picture&& picture, int cellWidth,
                int cellHeight, int first, int count, int flags) {
  // Bad arguments give no image. The product and sum are taken in long long so a large first +
  // count cannot wrap. Example: a 64 x 64 picture in 32 x 32 cells holds 4, so first = 3, count =
  // 2 asks for 5 and fails.
  if (cellWidth <= 0 || cellHeight <= 0 || first < 0 || count <= 0) return nullptr;
  const int columns = picture.width / cellWidth;
  const int rows = picture.height / cellHeight;
  if (static_cast<long long>(columns) * rows < static_cast<long long>(first) + count) return nullptr;

  auto image = std::make_shared<TImage>();
  image->name = name;
  image->width = cellWidth;
  image->height = cellHeight;
  image->flags = flags;
  image->fileData = file.data;
  image->fileSize = file.size;
  image->firstCell = first;
  image->cells.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Pixels& rgba = image->cells[static_cast<std::size_t>(i)].rgba;
    // Cells as large as the picture leave columns = rows = 1, so the check above allows only first
    // = 0, count = 1; the loop runs once and the pixels can be moved rather than copied.
    if (cellWidth == picture.width && cellHeight == picture.height) {
      rgba = std::move(picture.pixels);  // the one cell is the whole picture
      if (!picture.hasAlpha && (flags & MASKEDIMAGE)) MaskCell(rgba, cellWidth, cellHeight);
    } else {
      CutCell(picture, cellWidth, cellHeight, first + i, flags, rgba);
    }
  }
  return image;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnPages = false;  // on the sanitizer's heap every access is checked
#else
constexpr bool kOwnPages = true;
#endif
// Buffers of at least 16 KiB get their own anonymous mapping, so freeing one returns its pages to
// the system at once; smaller ones use operator new.
constexpr std::size_t kOwnPagesFrom = 16 << 10;

void* AllocatePixelBytes(std::size_t bytes) {
  void* p = nullptr;
  if (kOwnPages && bytes >= kOwnPagesFrom) {
    p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
  } else {
    p = ::operator new(bytes);
  }
  HeldPixelBytes().fetch_add(static_cast<long long>(bytes), std::memory_order_relaxed);
  return p;
}

// The size must match the one allocated: it chooses which release path runs and is what the
// counter subtracts.
void FreePixelBytes(void* p, std::size_t bytes) noexcept {
  HeldPixelBytes().fetch_sub(static_cast<long long>(bytes), std::memory_order_relaxed);
  if (kOwnPages && bytes >= kOwnPagesFrom) {
    munmap(p, bytes);
  } else {
    ::operator delete(p);
  }
}

// One bit per texel, in row order: texel i sits at bit i % 8 of byte i / 8 and is set when its
// alpha is at least 128. A 10 x 1 cell takes 2 bytes, texel 9 being bit 1 of byte 1. Bits already
// built are kept, so they outlive the cell's pixels; the pixels must be present the first time.
void MakeOpaqueBits(TImage& image, int frame) {
  TImage::Cell& cell = image.cells[static_cast<std::size_t>(frame)];
  if (!cell.opaque.empty()) return;
  const std::size_t texels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  cell.opaque.assign((texels + 7) / 8, 0);
  const std::uint8_t* alpha = cell.rgba.data() + 3;
  for (std::size_t byte = 0; byte < cell.opaque.size(); ++byte) {
    const std::size_t from = byte * 8, to = std::min(from + 8, texels);
    unsigned bits = 0;
    for (std::size_t i = from; i < to; ++i) bits |= static_cast<unsigned>(alpha[i * 4] >= 128) << (i - from);
    cell.opaque[byte] = static_cast<std::uint8_t>(bits);
  }
}

// The bits are built first because they need the pixels; swapping with an empty buffer releases
// the storage, which clear() would keep.
void LetPixelsGo(TImage& image, int frame) {
  MakeOpaqueBits(image, frame);
  Pixels().swap(image.cells[static_cast<std::size_t>(frame)].rgba);
}

// Only works while the store still holds the file's bytes. Only the one cell is cut again, using
// firstCell + frame as at load; running out of memory is reported as false.
bool DecodeCellAgain(TImage& image, int frame) {
  if (!image.fileData || !StoreHolds(image.name, image.fileData, image.fileSize)) return false;
  try {
    Picture picture;
    if (!DecodeStoredPicture(image.fileData, image.fileSize, picture)) return false;
    CutCell(picture, image.width, image.height, image.firstCell + frame, image.flags,
            image.cells[static_cast<std::size_t>(frame)].rgba);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace detail

long long testing::DecodedPixelBytes() { return HeldPixelBytes().load(std::memory_order_relaxed); }

// Running out of memory while loading is a failed load: no image, as for a damaged file.
Image LoadImage(const std::string& url, int flags) {
  const detail::ProbeScope probe(testing::Operation::LoadImage);
  try {
    Stream file;
    detail::Picture picture;
    if (!DecodeUrl(url, file, picture)) return nullptr;
    const int w = picture.width, h = picture.height;
    // A plain image is one cell the size of the whole picture.
    return detail::MakeImage(url, file, std::move(picture), w, h, 0, 1, EffectiveFlags(flags));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// A cell size, first cell or count that the picture cannot hold gives no image (see MakeImage).
Image LoadAnimImage(const std::string& url, int cellWidth, int cellHeight, int firstCell,
                    int cellCount, int flags) {
  const detail::ProbeScope probe(testing::Operation::LoadImage);
  try {
    Stream file;
    detail::Picture picture;
    if (!DecodeUrl(url, file, picture)) return nullptr;
    return detail::MakeImage(url, file, std::move(picture), cellWidth, cellHeight, firstCell,
                             cellCount, EffectiveFlags(flags));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int ImageWidth(const Image& image) { return Deref(image).width; }
int ImageHeight(const Image& image) { return Deref(image).height; }
int ImageFrames(const Image& image) { return static_cast<int>(Deref(image).cells.size()); }
const std::string& ImageName(const Image& image) { return Deref(image).name; }

void SetImageHandle(const Image& image, float x, float y) {
  TImage& img = Deref(image);
  img.handleX = x;
  img.handleY = y;
}

namespace {

// Where a cell lands on the screen, as it is drawn: origin and size may be negative under a
// negative scale.
struct Placement {
  double left, top;    // screen position of the cell's texel (0, 0) corner
  double scaleX, scaleY;
  double minX, maxX, minY, maxY;  // covered screen area
};

// Mirrors DrawImage: the handle lands on (x, y) and the current scale stretches about it. Width
// 16, handle 8, scale -1, x = 100 gives left = 108 and right = 92, so the covered span is 92 to
// 108.
Placement Place(const TImage& img, int x, int y) {
  float sx = 1, sy = 1;
  GetScale(sx, sy);
  Placement p{};
  p.scaleX = sx;
  p.scaleY = sy;
  p.left = x - static_cast<double>(img.handleX) * sx;
  p.top = y - static_cast<double>(img.handleY) * sy;
  const double right = p.left + static_cast<double>(img.width) * sx;
  const double bottom = p.top + static_cast<double>(img.height) * sy;
  p.minX = std::min(p.left, right);
  p.maxX = std::max(p.left, right);
  p.minY = std::min(p.top, bottom);
  p.maxY = std::max(p.top, bottom);
  return p;
}

// The texel of a cell that covers the centre of screen pixel (px, py), as nearest sampling draws
// it; false outside the cell.
bool OpaqueAt(const TImage& img, int frame, const Placement& p, int px, int py) {
  // The pixel centre mapped back into texels; a negative scale counts from the far edge. With left
  // = 108 and scale -1, px = 100 gives u = 7.5, texel 7.
  const double u = (px + 0.5 - p.left) / p.scaleX;
  const double v = (py + 0.5 - p.top) / p.scaleY;
  const int tx = static_cast<int>(std::floor(u));
  const int ty = static_cast<int>(std::floor(v));
  if (tx < 0 || ty < 0 || tx >= img.width || ty >= img.height) return false;
  return img.Opaque(frame, tx, ty);
}

}  // namespace

int ImagesCollide(const Image& image1, int x1, int y1, int frame1, const Image& image2, int x2,
                  int y2, int frame2) {
  TImage& a = Checked(image1, frame1);
  TImage& b = Checked(image2, frame2);
  detail::MakeOpaqueBits(a, frame1);
  detail::MakeOpaqueBits(b, frame2);
  const Placement pa = Place(a, x1, y1);
  const Placement pb = Place(b, x2, y2);
  // A zero scale draws nothing, and OpaqueAt would divide by it.
  if (pa.scaleX == 0 || pa.scaleY == 0 || pb.scaleX == 0 || pb.scaleY == 0) return 0;
  // Screen pixels whose centres lie inside both cells.
  const double minX = std::max(pa.minX, pb.minX), maxX = std::min(pa.maxX, pb.maxX);
  const double minY = std::max(pa.minY, pb.minY), maxY = std::min(pa.maxY, pb.maxY);
  if (minX >= maxX || minY >= maxY) return 0;
  // The pixel range is taken a little wide; OpaqueAt rejects any pixel whose centre falls outside
  // a cell, so the extra rows and columns only cost checks.
  const int px0 = static_cast<int>(std::floor(minX - 0.5)), px1 = static_cast<int>(std::ceil(maxX));
  const int py0 = static_cast<int>(std::floor(minY - 0.5)), py1 = static_cast<int>(std::ceil(maxY));
  for (int py = py0; py <= py1; ++py) {
    for (int px = px0; px <= px1; ++px) {
      // The first pixel opaque in both cells answers; the order of the scan does not change the
      // result.
      if (OpaqueAt(a, frame1, pa, px, py) && OpaqueAt(b, frame2, pb, px, py)) return 1;
    }
  }
  return 0;
}

}  // namespace platform
