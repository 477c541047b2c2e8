// The shape pictures as committed: formats, the exact opaque shapes the contact tests depend on,
// the extents the score, clock and cards rely on, and the look assetgen gives each picture.
// Opaque means alpha 128 or more, visible alpha above 0.
#include <gtest/gtest.h>

#include "support/picture_cache.h"
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using asset_png::Image;
using asset_png::Picture;

// Inclusive bounding box plus pixel count; x0 and y0 start huge and x1 and y1 at -1 so the first
// hit sets all four, and a window with no hit keeps x1 == -1 and count 0.
struct Extent {
  int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1, count = 0;
  bool operator==(const Extent& o) const {
    return x0 == o.x0 && x1 == o.x1 && y0 == o.y0 && y1 == o.y1 && count == o.count;
  }
};

// Extent of the pixels with alpha >= threshold in a window; coordinates relative to the window.
Extent Box(const Image& img, int threshold, int ox = 0, int oy = 0, int w = -1, int h = -1) {
  // A negative size means up to the image's right or bottom edge, so Box(img, 128) covers the
  // whole picture.
  if (w < 0) w = img.width - ox;
  if (h < 0) h = img.height - oy;
  Extent e;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (img.a(ox + x, oy + y) < threshold) continue;
      // Coordinates are kept relative to the window, which is why callers add the window origin
      // back, as in lower.y0 + 23.
      e.x0 = std::min(e.x0, x), e.x1 = std::max(e.x1, x), e.y0 = std::min(e.y0, y), e.y1 = std::max(e.y1, y);
      ++e.count;
    }
  }
  return e;
}

// Opaque column runs of one row of a window, as "a-b" pairs.
std::string Runs(const Image& img, int y, int ox = 0, int w = -1) {
  // The default width is the full image width, not what remains after ox, so callers with a
  // nonzero ox pass w explicitly.
  if (w < 0) w = img.width;
  std::string out;
  for (int x = 0; x < w; ++x) {
    // A run starts only at an opaque pixel whose in-window left neighbour is not opaque; x > 0
    // keeps the window's first column a start even when the pixel left of the window is opaque.
    // Alphas 0, 200, 200, 0, 255 give "1-2, 4-4".
    if (img.a(ox + x, y) < 128 || (x > 0 && img.a(ox + x - 1, y) >= 128)) continue;
    int end = x;
    while (end + 1 < w && img.a(ox + end + 1, y) >= 128) ++end;
    if (!out.empty()) out += ", ";
    out += std::to_string(x) + "-" + std::to_string(end);
  }
  return out;
}

// Rows y0 to y1 inclusive that share one run string.
struct RowRuns {
  int y0, y1;
  const char* runs;
};

// Compares every row of a window with a table; rows not in the table must hold no opaque pixel.
void ExpectOpaqueRows(const Image& img, const std::vector<RowRuns>& table, int ox, int w) {
  // Every row of the image is checked; where table entries overlap the last one wins, and an
  // uncovered row expects the empty string, meaning no opaque pixel in the window.
  for (int y = 0; y < img.height; ++y) {
    std::string want;
    for (const RowRuns& r : table)
      if (y >= r.y0 && y <= r.y1) want = r.runs;
    EXPECT_EQ(Runs(img, y, ox, w), want) << "row " << y;
  }
}

// Stored colour divided back by alpha (the pictures keep colour multiplied by alpha).
double Straight(const Image& img, int x, int y, int c) {
  // A transparent pixel yields 0 instead of dividing by zero; stored 64 at alpha 128 gives 127.5.
  const int a = img.a(x, y);
  return a == 0 ? 0 : img.at(x, y)[c] * 255.0 / a;
}

// Every colour channel at most the alpha: colour is stored multiplied by alpha, and fully
// transparent pixels are black.
void ExpectPremultiplied(const Image& img) {
  // Violations are summed so a bad picture gives one failure rather than one per pixel; at alpha 0
  // the check forces every channel to 0.
  int bad = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      for (int c = 0; c < 3; ++c) bad += img.at(x, y)[c] > img.a(x, y) ? 1 : 0;
  EXPECT_EQ(bad, 0);
}

// File stems of the ten digit pictures, indexed by the digit's value; the same strings label
// failures.
const char* const kDigits[10] = {"cero", "uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"};

}  // namespace

// ---- formats ------------------------------------------------------------------------------------

TEST(ShapeFiles, SizesAndFormats) {
  struct Wanted {
    std::string name;
    int w, h;
  };
  // Each name with its expected width and height; the ten digits are appended below, all 45 by 45.
  std::vector<Wanted> files = {{"gfx2/puntos.png", 45, 45},        {"gfx2/ondamorada.png", 500, 500},
                             {"gfx2/ondaazul.png", 500, 500},    {"gfx2/ondaroja.png", 500, 500},
                             {"gfx2/gondamorada.png", 500, 500}, {"gfx2/gondaazul.png", 500, 500},
                             {"gfx2/gondaroja.png", 500, 500},   {"gfx2/linea.png", 500, 500},
                             {"gfx2/energiaesfera2.png", 35, 35}, {"gfx2/campo.png", 640, 480},
                             {"gfx2/glowcampo.png", 640, 480},   {"gfx2/raqueta1.png", 36, 64},
                             {"gfx2/graqueta1.png", 36, 64},     {"gfx2/raqueta2.png", 36, 64},
                             {"gfx2/graqueta2.png", 36, 64},     {"gfx2/superpelota.png", 250, 25},
                             {"gfx2/gsuperpelota.png", 250, 25}, {"gfx2/starts.png", 640, 480}};
  for (const char* d : kDigits) files.push_back({std::string("gfx2/") + d + ".png", 45, 45});
  for (const Wanted& s : files) {
    const Image& img = Picture(s.name);
    EXPECT_EQ(img.width, s.w) << s.name;
    EXPECT_EQ(img.height, s.h) << s.name;
    // These pictures are all checked as 8-bit RGBA without interlacing, while the star alone is
    // RGB with Adam7 interlacing.
    EXPECT_EQ(img.colourType, PNG_COLOR_TYPE_RGBA) << s.name;
    EXPECT_EQ(img.bitDepth, 8) << s.name;
    EXPECT_EQ(img.interlace, PNG_INTERLACE_NONE) << s.name;
  }
  const Image& star = Picture("gfx/star1.png");
  EXPECT_EQ(star.width, 19);
  EXPECT_EQ(star.height, 19);
  EXPECT_EQ(star.colourType, PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(star.bitDepth, 8);
  EXPECT_EQ(star.interlace, PNG_INTERLACE_ADAM7);
}

// ---- star ---------------------------------------------------------------------------------------

TEST(ShapeStar, EveryPixel) {
  const Image& star = Picture("gfx/star1.png");
  ASSERT_EQ(star.width, 19);
  // Colour by distance d from the centre pixel (9, 8): index 0 is the white centre, 9 the dimmest.
  const int fade[10][3] = {{255, 255, 255}, {175, 219, 237}, {116, 146, 207}, {74, 90, 163}, {55, 63, 131},
                           {38, 42, 97},    {26, 30, 69},    {19, 21, 49},    {11, 13, 32},  {6, 9, 21}};
  // side[0] is never read, because the pixels next to the centre lie on the arms, which are tested
  // first.
  const int side[7] = {-1, 3, 5, 6, 7, 8, 9};  // side-line pixel k from the arm: colour of d = side[k]
  int lit = 0;
  for (int y = 0; y < 19; ++y) {
    for (int x = 0; x < 19; ++x) {
      // d stays -1 for background, which must be black since this picture has no alpha; the branch
      // order lets the arms win over the side lines.
      int d = -1;
      if (y == 8) d = std::abs(x - 9);                          // horizontal arm, full width
      else if (x == 9 && y <= 17) d = std::abs(y - 8);          // vertical arm, rows 0 to 17
      else if ((y == 7 || y == 9) && std::abs(x - 9) <= 6) d = side[std::abs(x - 9)];
      else if ((x == 8 || x == 10) && y >= 2 && y <= 14) d = side[std::abs(y - 8)];
      const unsigned char* p = star.at(x, y);
      if (d < 0) {
        EXPECT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 0) << x << "," << y;
      } else {
        ++lit;
        EXPECT_EQ(p[0], fade[d][0]) << x << "," << y;
        EXPECT_EQ(p[1], fade[d][1]) << x << "," << y;
        EXPECT_EQ(p[2], fade[d][2]) << x << "," << y;
      }
    }
  }
  // The horizontal arm's 19 pixels, 17 more on the vertical arm, 12 in each side row (x 3 to 15
  // less column 9) and 10 in each side column (y 2 to 14 less rows 7 to 9): 19 + 17 + 24 + 20 =
  // 80.
  EXPECT_EQ(lit, 80);
}

// ---- digits -------------------------------------------------------------------------------------

TEST(ShapeDigits, OpaqueAndVisibleBoxes) {
  struct Want {
    int ox0, ox1, vx0, vx1;
  };
  // Per digit: the opaque left and right columns, then the visible ones, each visible edge one
  // column beyond the opaque edge; uno is narrower and cuatro wider. All ten share opaque rows 5
  // to 41 and visible rows from 4.
  const Want want[10] = {{8, 36, 7, 37},  {15, 29, 14, 30}, {8, 36, 7, 37}, {8, 36, 7, 37}, {6, 38, 5, 39},
                         {8, 36, 7, 37},  {8, 36, 7, 37},   {8, 36, 7, 37}, {8, 36, 7, 37}, {8, 36, 7, 37}};
  for (int d = 0; d < 10; ++d) {
    const Image& img = Picture(std::string("gfx2/") + kDigits[d] + ".png");
    const Extent o = Box(img, 128), v = Box(img, 1);
    EXPECT_EQ(o.x0, want[d].ox0) << kDigits[d];
    EXPECT_EQ(o.x1, want[d].ox1) << kDigits[d];
    EXPECT_EQ(o.y0, 5) << kDigits[d];
    EXPECT_EQ(o.y1, 41) << kDigits[d];
    EXPECT_EQ(v.x0, want[d].vx0) << kDigits[d];
    EXPECT_EQ(v.x1, want[d].vx1) << kDigits[d];
    EXPECT_EQ(v.y0, 4) << kDigits[d];
    EXPECT_EQ(v.y1, 41) << kDigits[d];
  }
}

TEST(ShapeDigits, TenDifferentPictures) {
  // Compares the raw pixel buffers of all 45 pairs, so any two identical digit files fail.
  for (int a = 0; a < 10; ++a)
    for (int b = a + 1; b < 10; ++b)
      EXPECT_NE(Picture(std::string("gfx2/") + kDigits[a] + ".png").rgba,
                Picture(std::string("gfx2/") + kDigits[b] + ".png").rgba)
          << kDigits[a] << " " << kDigits[b];
}

TEST(ShapeDigits, OrangeNeonWithHollowRightStroke) {
  for (int d = 0; d < 10; ++d) {
    const Image& img = Picture(std::string("gfx2/") + kDigits[d] + ".png");
    // redOrange counts full-alpha pixels with green at most 70, amber those with green at least
    // 160.
    int redOrange = 0, amber = 0;
    bool hollow = false;
    for (int y = 0; y < 45; ++y) {
      for (int x = 0; x < 45; ++x) {
        const unsigned char* p = img.at(x, y);
        // Red equals alpha (red 255 at full alpha, stored multiplied by alpha), no blue.
        ASSERT_EQ(p[0], p[3]) << kDigits[d] << " " << x << "," << y;
        ASSERT_EQ(p[2], 0) << kDigits[d] << " " << x << "," << y;
        // Only full-alpha pixels are classified, since only there does the stored green equal the
        // straight green.
        if (p[3] == 255) {
          EXPECT_GE(p[1], 35) << kDigits[d];
          EXPECT_LE(p[1], 180) << kDigits[d];
          redOrange += p[1] <= 70 ? 1 : 0;
          amber += p[1] >= 160 ? 1 : 0;
        }
      }
      // The right-hand stroke: an outer wall, a see-through slot 2 to 6 px wide, an inner wall.
      int x = 44;
      while (x >= 0 && img.a(x, y) < 128) --x;
      // Scanning leftward from the right edge: skip transparent pixels, then measure the outer
      // wall, the clear slot and the inner wall; walls at 37 to 40 and 30 to 33 give wall 4, slot
      // 3, inner 4 and qualify.
      int wall = 0, slot = 0, inner = 0;
      while (x >= 0 && img.a(x, y) >= 128) ++wall, --x;
      while (x >= 0 && img.a(x, y) < 128) ++slot, --x;
      while (x >= 0 && img.a(x, y) >= 128) ++inner, --x;
      // One qualifying row is enough to mark the digit hollow.
      if (wall >= 3 && wall <= 6 && slot >= 2 && slot <= 6 && inner >= 3) hollow = true;
    }
    EXPECT_GT(redOrange, 20) << kDigits[d] << ": red-orange edges";
    EXPECT_GT(amber, 20) << kDigits[d] << ": amber stroke middles";
    EXPECT_TRUE(hollow) << kDigits[d];
  }
}

// ---- colon --------------------------------------------------------------------------------------

TEST(ShapeColon, TwoRingsWithWindows) {
  const Image& img = Picture("gfx2/puntos.png");
  // The picture splits at row 23 into an upper window of rows 0 to 22 and a lower one of rows 23
  // to 44, one ring each.
  const Extent upper = Box(img, 128, 0, 0, 45, 23), lower = Box(img, 128, 0, 23, 45, 22);
  EXPECT_EQ(upper.x0, 15);
  EXPECT_EQ(upper.x1, 30);
  EXPECT_EQ(upper.y0, 8);
  EXPECT_EQ(upper.y1, 18);
  EXPECT_EQ(upper.count, 130);
  EXPECT_EQ(lower.x0, 15);
  EXPECT_EQ(lower.x1, 30);
  // Lower extents are relative to row 23, so 3 + 23 = 26; rows 26 to 36 mirror the upper 8 to 18
  // about row 22, as 44 - 8 = 36.
  EXPECT_EQ(lower.y0 + 23, 26);
  EXPECT_EQ(lower.y1 + 23, 36);
  EXPECT_EQ(lower.count, 130);
  // The visible extent reaches one row beyond the opaque one above and below each ring, but not
  // sideways.
  const Extent vu = Box(img, 1, 0, 0, 45, 23), vl = Box(img, 1, 0, 23, 45, 22);
  EXPECT_EQ(vu.y0, 7);
  EXPECT_EQ(vu.y1, 19);
  EXPECT_EQ(vl.y0 + 23, 25);
  EXPECT_EQ(vl.y1 + 23, 37);
  EXPECT_EQ(Box(img, 1).x0, 15);
  EXPECT_EQ(Box(img, 1).x1, 30);
  // Each ring's window covers three rows from top, columns 20 to 25, faint throughout and fully
  // clear in its middle row; rows 12 to 14 and 30 to 32 mirror each other about row 22.
  for (int top : {12, 30}) {
    for (int y = top; y < top + 3; ++y)
      for (int x = 20; x <= 25; ++x) {
        EXPECT_LT(img.a(x, y), 70) << x << "," << y;
        if (y == top + 1) { EXPECT_EQ(img.a(x, y), 0) << x << "," << y; }
      }
  }
  // Mirrored about row 22; red-orange outside, orange-yellow inside, stored times alpha.
  for (int y = 0; y < 45; ++y)
    for (int x = 0; x < 45; ++x) {
      // 44 - y maps row y to its mirror about row 22, allowing an alpha difference of 2.
      EXPECT_LE(std::abs(img.a(x, y) - img.a(x, 44 - y)), 2) << x << "," << y;
      EXPECT_EQ(img.at(x, y)[0], img.a(x, y));
      EXPECT_EQ(img.at(x, y)[2], 0);
    }
  EXPECT_LT(Straight(img, 22, 8, 1), 80);    // outer edge of the upper ring's top wall
  EXPECT_GT(Straight(img, 22, 10, 1), 140);  // its inner edge
}

// ---- ball ---------------------------------------------------------------------------------------

TEST(ShapeBall, CellZeroIsTheContactDisc) {
  const Image& img = Picture("gfx2/superpelota.png");
  ASSERT_EQ(img.width, 250);
  // Only the first 25 columns, cell 0; rows 0 and 20 to 24 must be empty there, and the disc is
  // not exactly symmetric, as row 2 ends at 17 but row 18 at 16.
  ExpectOpaqueRows(img,
                   {{1, 1, "9-15"},   {2, 2, "7-17"},   {3, 3, "6-18"},   {4, 4, "5-19"},   {5, 5, "4-19"},
                    {6, 6, "4-20"},   {7, 7, "3-20"},   {8, 12, "3-21"},  {13, 13, "3-20"}, {14, 14, "4-20"},
                    {15, 15, "4-19"}, {16, 16, "5-19"}, {17, 17, "6-18"}, {18, 18, "7-16"}, {19, 19, "9-14"}},
                   0, 25);
}

TEST(ShapeBall, StripCountsAndSway) {
  const Image& img = Picture("gfx2/superpelota.png");
  // Cell k starts at column 25k; every cell's opaque shape is 19 columns wide and spans rows 1 to
  // 19, and only its first column and pixel count change from cell to cell.
  const int count[10] = {287, 289, 277, 264, 252, 211, 250, 273, 272, 280};
  const int firstColumn[10] = {3, 3, 4, 4, 4, 4, 5, 4, 3, 3};
  for (int k = 0; k < 10; ++k) {
    const Extent e = Box(img, 128, 25 * k, 0, 25, 25);
    EXPECT_EQ(e.count, count[k]) << "cell " << k;
    EXPECT_EQ(e.x0, firstColumn[k]) << "cell " << k;
    EXPECT_EQ(e.x1, firstColumn[k] + 18) << "cell " << k;
    EXPECT_EQ(e.y0, 1) << "cell " << k;
    EXPECT_EQ(e.y1, 19) << "cell " << k;
  }
  ExpectPremultiplied(img);
}

TEST(ShapeBall, LookAndCage) {
  const Image& img = Picture("gfx2/superpelota.png");
  // Band pixels: green over the sphere (the ring around it is yellow-green, red well above 120).
  auto greenBand = [&](int x, int y) {
    const unsigned char* p = img.at(x, y);
    // Works on stored values: for a pixel with red 160, green must exceed 216, so the bright ring
    // fails while the green band passes.
    return p[3] > 0 && p[1] > p[0] * 1.3 + 8 && p[1] > p[2];
  };
  // Cell 5: the cross centred on the ball, upright in columns 13 and 14, level in rows 9 to 11;
  // see-through in the middle.
  for (int y = 4; y <= 16; ++y) {
    // Cell 5 starts at column 125.
    EXPECT_TRUE(greenBand(125 + 13, y)) << y;
    EXPECT_TRUE(greenBand(125 + 14, y)) << y;
    // Columns 11 and 16 lie outside the upright bar except in the level bar's rows 9 to 11.
    if (y < 9 || y > 11) { EXPECT_FALSE(greenBand(125 + 11, y) || greenBand(125 + 16, y)) << y; }
  }
  for (int x = 7; x <= 19; ++x) {
    for (int y = 9; y <= 11; ++y) EXPECT_TRUE(greenBand(125 + x, y)) << x << "," << y;
    // Likewise rows 7 and 13 lie outside the level bar except in the upright bar's columns.
    if (x < 13 || x > 14) { EXPECT_FALSE(greenBand(125 + x, 7) || greenBand(125 + x, 13)) << x; }
  }
  // The crossing point itself must not be opaque.
  EXPECT_LT(img.a(125 + 13, 10), 128);
  // No band in cells 0, 1 and 9; in cell 3 it shows at the upper left, in cell 7 at the lower right.
  for (int k : {0, 1, 9})
    for (int y = 3; y <= 17; ++y)
      for (int x = 5; x <= 19; ++x)
        if (std::hypot(x - 12, y - 10) < 7) { EXPECT_FALSE(greenBand(25 * k + x, y)) << k << ":" << x << "," << y; }
  // Averages the integer coordinates of band pixels whose centres (x + 0.5, y + 0.5) lie within
  // 7.5 of (13.3, 10.4), returns their number and leaves mx and my at 0 when there are none.
  auto bandCentre = [&](int k, double& mx, double& my) {
    int n = 0;
    mx = my = 0;
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < 25; ++x)
        if (std::hypot(x + 0.5 - 13.3, y + 0.5 - 10.4) < 7.5 && greenBand(25 * k + x, y)) ++n, mx += x, my += y;
    if (n > 0) mx /= n, my /= n;
    return n;
  };
  double mx, my;
  // (cells 3 and 7 both stand one column right of cell 0, centred near (13.3, 10.4))
  EXPECT_GT(bandCentre(3, mx, my), 10);
  EXPECT_LT(mx, 12.3);
  EXPECT_LT(my, 9.4);
  EXPECT_GT(bandCentre(7, mx, my), 10);
  EXPECT_GT(mx, 13.3);
  EXPECT_GT(my, 10.4);
  // Red sphere lit from the upper right, dark blue toward the lower left, yellow-green ring.
  const unsigned char* lit = img.at(16, 6);
  const unsigned char* shade = img.at(7, 15);
  EXPECT_GT(lit[0], 200);
  EXPECT_GT(shade[2], shade[0]);
  const unsigned char* ring = img.at(12, 1);
  EXPECT_GT(ring[1], 200);
  EXPECT_GT(ring[0], 120);
  EXPECT_LT(ring[2], 100);
}

TEST(ShapeBall, GlowStrip) {
  const Image& img = Picture("gfx2/gsuperpelota.png");
  int peak = 0;
  for (int k = 0; k < 10; ++k) {
    // Opaque extent of cell k; cells 4 to 6 must have none.
    const Extent o = Box(img, 128, 25 * k, 0, 25, 25);
    int cellPeak = 0;
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < 25; ++x) cellPeak = std::max(cellPeak, img.a(25 * k + x, y));
    peak = std::max(peak, cellPeak);
    if (k >= 4 && k <= 6) { EXPECT_EQ(o.count, 0) << "cell " << k; }
    // A soft halo across the whole cell.
    EXPECT_GT(img.a(25 * k + 12, 22), 0) << "cell " << k;
    EXPECT_GT(img.a(25 * k + 1, 10), 0) << "cell " << k;
  }
  // The strongest alpha anywhere in the strip is exactly 133.
  EXPECT_EQ(peak, 133);
  ExpectPremultiplied(img);
  // Dark red over the sphere, green over the ring.
  EXPECT_GT(img.at(12, 10)[0], img.at(12, 10)[1]);
  EXPECT_GT(img.at(12, 1)[1], img.at(12, 1)[0]);
}

// ---- paddles ------------------------------------------------------------------------------------

TEST(ShapePaddles, LeftBodyOpaqueShape) {
  const Image& img = Picture("gfx2/raqueta1.png");
  ASSERT_EQ(img.width, 36);
  // The whole 36-column width; rows 0 to 2 and 62 to 63 must be empty.
  ExpectOpaqueRows(img,
                   {{3, 3, "15-23"},
                    {4, 4, "13-25"},
                    {5, 5, "13-26"},
                    {6, 6, "13-27"},
                    {7, 7, "13-15, 24-28"},
                    {8, 8, "13-15, 25-28"},
                    {9, 12, "13-15, 26-28"},
                    {13, 13, "13-19, 26-28"},
                    {14, 14, "13-20, 26-28"},
                    {15, 15, "8-21, 26-28"},
                    {16, 16, "7-21, 26-28"},
                    {17, 17, "6-21, 26-28"},
                    {18, 19, "6-8, 18-21, 26-28"},
                    {20, 43, "6-7, 18-21, 26-28"},
                    {44, 45, "6-8, 18-21, 26-28"},
                    {46, 46, "6-9, 17-21, 26-28"},
                    {47, 47, "7-21, 26-28"},
                    {48, 48, "8-21, 26-28"},
                    {49, 49, "10-21, 26-28"},
                    {50, 50, "13-20, 26-28"},
                    {51, 51, "13-18, 26-28"},
                    {52, 55, "13-15, 26-28"},
                    {56, 56, "13-15, 25-28"},
                    {57, 57, "13-15, 23-27"},
                    {58, 58, "13-27"},
                    {59, 59, "13-26"},
                    {60, 60, "14-25"},
                    {61, 61, "15-22"}},
                   0, 36);
  // The runs above add up to 591 (rows 20 to 43 alone give 24 times 9 = 216), so the total agrees
  // with the table.
  EXPECT_EQ(Box(img, 128).count, 591);
}

TEST(ShapePaddles, RightBodyOpaqueShape) {
  const Image& img = Picture("gfx2/raqueta2.png");
  ASSERT_EQ(img.width, 36);
  ExpectOpaqueRows(img,
                   {{3, 3, "12-21"},
                    {4, 4, "11-22"},
                    {5, 6, "9-23"},
                    {7, 7, "8-12, 21-23"},
                    {8, 8, "8-11, 21-23"},
                    {9, 11, "7-10, 21-23"},
                    {12, 12, "7-10, 20-23"},
                    {13, 13, "7-10, 17-23"},
                    {14, 14, "7-10, 16-23"},
                    {15, 15, "7-10, 15-28"},
                    {16, 16, "7-10, 15-29"},
                    {17, 17, "7-10, 14-29"},
                    {18, 22, "7-10, 14-18, 28-30"},
                    {23, 45, "7-9, 14-18, 28-30"},
                    {46, 46, "7-9, 14-19, 27-30"},
                    {47, 47, "7-9, 14-29"},
                    {48, 48, "7-9, 15-28"},
                    {49, 49, "7-9, 15-26"},
                    {50, 50, "7-9, 16-23"},
                    {51, 51, "7-9, 17-23"},
                    {52, 52, "7-9, 21-23"},
                    {53, 54, "7-10, 21-23"},
                    {55, 55, "8-10, 21-23"},
                    {56, 56, "8-11, 21-23"},
                    {57, 57, "8-13, 20-23"},
                    {58, 58, "9-23"},
                    {59, 59, "10-23"},
                    {60, 60, "11-22"},
                    {61, 61, "13-21"}},
                   0, 36);
  EXPECT_EQ(Box(img, 128).count, 667);
}

TEST(ShapePaddles, ColoursAndGlows) {
  const Image& left = Picture("gfx2/raqueta1.png");
  const Image& right = Picture("gfx2/raqueta2.png");
  ExpectPremultiplied(left);
  ExpectPremultiplied(right);
  // Left: green bracket stroke (columns 26 to 28), orange box wall (columns 18 to 21).
  EXPECT_GT(left.at(26, 32)[1], left.at(26, 32)[0] + 60);
  EXPECT_GT(left.at(28, 32)[1], left.at(28, 32)[2] + 60);
  EXPECT_GT(left.at(18, 32)[0], left.at(18, 32)[2] + 100);
  EXPECT_GT(left.at(18, 32)[0], left.at(18, 32)[1]);
  // Right: purple-magenta bracket (columns 7 to 9), amber box wall (columns 14 to 18).
  EXPECT_GT(right.at(7, 32)[0], right.at(7, 32)[1] + 60);
  EXPECT_GT(right.at(7, 32)[2], right.at(7, 32)[1] + 60);
  EXPECT_GT(right.at(14, 32)[0], right.at(14, 32)[2] + 100);
  EXPECT_GT(right.at(14, 32)[1], right.at(14, 32)[2] + 60);
  for (const char* name : {"gfx2/graqueta1.png", "gfx2/graqueta2.png"}) {
    const Image& g = Picture(name);
    ExpectPremultiplied(g);
    // Per glow: the highest alpha, and the highest alpha along each of the four borders, which
    // must all be nonzero so the halo reaches every edge.
    int peak = 0, top = 0, bottom = 0, leftEdge = 0, rightEdge = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 36; ++x) peak = std::max(peak, g.a(x, y));
    for (int x = 0; x < 36; ++x) top = std::max(top, g.a(x, 0)), bottom = std::max(bottom, g.a(x, 63));
    for (int y = 0; y < 64; ++y) leftEdge = std::max(leftEdge, g.a(0, y)), rightEdge = std::max(rightEdge, g.a(35, y));
    EXPECT_EQ(peak, 248) << name;
    EXPECT_GT(top, 0) << name;
    EXPECT_GT(bottom, 0) << name;
    EXPECT_GT(leftEdge, 0) << name;
    EXPECT_GT(rightEdge, 0) << name;
  }
  // The halo keeps its body's colours: green over the left bracket, magenta over the right one.
  const Image& g1 = Picture("gfx2/graqueta1.png");
  const Image& g2 = Picture("gfx2/graqueta2.png");
  EXPECT_GT(g1.at(27, 32)[1], g1.at(27, 32)[0]);
  EXPECT_GT(g2.at(8, 32)[2], g2.at(8, 32)[1]);
}

// ---- wave sheets --------------------------------------------------------------------------------

namespace {

// Summary of one 100 by 100 cell: peak alpha, alpha-weighted mean radius, distance range of its
// opaque pixels (left at 1e9 and -1 when there are none) and the alpha sum.
struct CellStats {
  int peak = 0;
  double radius = 0;  // alpha-weighted mean distance from the cell's centre point
  double opaqueMin = 1e9, opaqueMax = -1;
  long total = 0;
};

CellStats Stats(const Image& img, int cell) {
  // The 500 by 500 sheet is a 5 by 5 grid of cells in row order, so cell 7 starts at (200, 100)
  // and cell 24 at (400, 400).
  const int ox = 100 * (cell % 5), oy = 100 * (cell / 5);
  CellStats s;
  double weighted = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      const int a = img.a(ox + x, oy + y);
      // Transparent pixels are skipped and add nothing to any statistic.
      if (a == 0) continue;
      // Distance from the pixel's centre to the cell's centre point (50, 50).
      const double rho = std::hypot(x + 0.5 - 50, y + 0.5 - 50);
      s.peak = std::max(s.peak, a);
      s.total += a;
      weighted += a * rho;
      if (a >= 128) s.opaqueMin = std::min(s.opaqueMin, rho), s.opaqueMax = std::max(s.opaqueMax, rho);
    }
  }
  // A cell with no alpha reports radius 0.
  s.radius = s.total > 0 ? weighted / s.total : 0;
  return s;
}

// Colour variants of one ring sheet and one glow sheet; the Colours test treats index 0 as purple,
// 1 as blue and 2 as red.
const char* const kRings[3] = {"gfx2/ondamorada.png", "gfx2/ondaazul.png", "gfx2/ondaroja.png"};
const char* const kGlows[3] = {"gfx2/gondamorada.png", "gfx2/gondaazul.png", "gfx2/gondaroja.png"};

}  // namespace

TEST(ShapeWaves, SharedAlphaAndEmptyLastCell) {
  // Within each group the other two sheets must carry exactly the first's alpha, so only colour
  // differs between them.
  for (const auto* group : {kRings, kGlows}) {
    const Image& first = Picture(group[0]);
    for (int i = 1; i < 3; ++i) {
      const Image& other = Picture(group[i]);
      int differ = 0;
      for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x) differ += first.a(x, y) != other.a(x, y) ? 1 : 0;
      EXPECT_EQ(differ, 0) << group[0] << " vs " << group[i];
    }
  }
  for (const char* name : {kRings[0], kRings[1], kRings[2], kGlows[0], kGlows[1], kGlows[2], "gfx2/linea.png"}) {
    const Image& img = Picture(name);
    ExpectPremultiplied(img);
    int lit = 0;
    // Rows and columns 400 to 499 form cell 24, which must be zero in every channel.
    for (int y = 400; y < 500; ++y)
      for (int x = 400; x < 500; ++x)
        for (int c = 0; c < 4; ++c) lit += img.at(x, y)[c] != 0 ? 1 : 0;
    EXPECT_EQ(lit, 0) << name << ": cell 24";
  }
}

TEST(ShapeWaves, TellingCells) {
  struct Row {
    int cell;
    double radius, opaqueMin, opaqueMax;  // opaqueMin < 0: no opaque pixel
    int ringPeak, glowPeak, shinePeak;
  };
  // Radius -1 skips the radius check and opaqueMin -1 expects no opaque pixel; the three peaks are
  // those of the blue ring, its glow and the shine sheet. The ring stays fully opaque through cell
  // 20 and fades after.
  const Row rows[] = {
      {0, -1, 0, 1.6, 255, 26, 15},        {1, 2.8, 2.1, 3.5, 255, 67, 23},
      {5, 9.8, 8.7, 10.8, 255, 58, 22},    {10, 18.7, 17.4, 20.0, 255, 68, 45},
      {15, 27.7, 26.2, 29.1, 255, 75, 61}, {16, 29.4, 28.0, 30.7, 255, 76, 65},
      {17, 31.2, 29.9, 32.5, 255, 74, 61}, {18, 33.0, 31.7, 34.3, 255, 68, 48},
      {19, 34.8, 33.8, 35.8, 255, 58, 26}, {20, 36.6, 35.7, 37.5, 255, 46, 8},
      {21, 38.4, -1, -1, 86, 33, 0},       {22, 40.1, -1, -1, 54, 21, 0},
      {23, 41.9, -1, -1, 28, 11, 0},       {24, -1, -1, -1, 0, 0, 0},
  };
  const Image& ring = Picture("gfx2/ondaazul.png");
  const Image& glow = Picture("gfx2/gondaazul.png");
  const Image& shine = Picture("gfx2/linea.png");
  for (const Row& r : rows) {
    const CellStats rs = Stats(ring, r.cell), gs = Stats(glow, r.cell), ss = Stats(shine, r.cell);
    // Radii within 0.35 px, peaks within 3 of 255.
    if (r.radius > 0) { EXPECT_NEAR(rs.radius, r.radius, 0.35) << "cell " << r.cell; }
    // Cell 0 is a small central spot, so only the outer edge of its opaque part is bounded, to
    // between 1.2 and 1.6 px.
    if (r.cell == 0) {
      EXPECT_LE(rs.opaqueMax, 1.6);
      EXPECT_GE(rs.opaqueMax, 1.2);
    } else if (r.opaqueMin >= 0) {
      EXPECT_NEAR(rs.opaqueMin, r.opaqueMin, 0.35) << "cell " << r.cell;
      EXPECT_NEAR(rs.opaqueMax, r.opaqueMax, 0.35) << "cell " << r.cell;
    } else {
      // opaqueMax keeps its -1 start when no pixel reaches 128.
      EXPECT_LT(rs.opaqueMax, 0) << "cell " << r.cell << " has opaque pixels";
    }
    EXPECT_NEAR(rs.peak, r.ringPeak, 3) << "cell " << r.cell;
    EXPECT_NEAR(gs.peak, r.glowPeak, 3) << "cell " << r.cell;
    EXPECT_NEAR(ss.peak, r.shinePeak, 3) << "cell " << r.cell;
    // Glow and shine lie on the ring's radius once the ring has left the centre; the glow holds
    // about as much alpha as the ring while the ring is hard.
    if (r.cell >= 3 && r.cell <= 23) { EXPECT_NEAR(gs.radius, rs.radius, 1.0) << "cell " << r.cell; }
    if (r.cell >= 3 && r.cell <= 20) {
      EXPECT_NEAR(ss.radius, rs.radius, 0.4) << "cell " << r.cell;
      // The glow's alpha sum must be within 20 percent of the ring's.
      EXPECT_NEAR(static_cast<double>(gs.total) / rs.total, 1.0, 0.2) << "cell " << r.cell;
    }
  }
  // Every cell from 1 to 23: radius about 0.94 + 1.78 k.
  for (int k = 1; k <= 23; ++k) EXPECT_NEAR(Stats(ring, k).radius, 0.94 + 1.78 * k, 0.35) << "cell " << k;
  // Cells 0 to 2 of the glow are a soft spot on the centre, later ones a ring.
  for (int k = 0; k <= 2; ++k) {
    const int centre = glow.a(100 * k + 50, 50);
    // A centre holding at least half the cell's peak marks a spot rather than a ring.
    EXPECT_GT(centre * 2, Stats(glow, k).peak) << "cell " << k;
  }
  for (int k = 3; k <= 23; ++k) {
    const int centre = glow.a(100 * (k % 5) + 50, 100 * (k / 5) + 50);
    // From cell 3 the centre must fall below the peak by a factor over 1.15 in cells 3 and 4 and
    // over 5 from cell 5 on.
    EXPECT_LT(centre * (k < 5 ? 1.15 : 5), Stats(glow, k).peak) << "cell " << k;
  }
}

TEST(ShapeWaves, Colours) {
  const Image& purple = Picture(kRings[0]);
  const Image& blue = Picture(kRings[1]);
  const Image& red = Picture(kRings[2]);
  long greenSum = 0, full = 0;
  int greenMin = 255, greenMax = 0;
  for (int y = 0; y < 500; ++y) {
    for (int x = 0; x < 500; ++x) {
      // Only pixels at full alpha in the blue sheet are compared; since the sheets share alpha,
      // they are full in the purple and red sheets too.
      if (blue.a(x, y) != 255) continue;
      ++full;
      const unsigned char* b = blue.at(x, y);
      const unsigned char* r = red.at(x, y);
      const unsigned char* p = purple.at(x, y);
      // Blue holds red 97 and blue 255, red holds the swap, both share the varying green, while
      // purple is fixed at (255, 97, 255).
      EXPECT_EQ(b[0], 97);
      EXPECT_EQ(b[2], 255);
      EXPECT_EQ(r[0], 255);
      EXPECT_EQ(r[2], 97);
      EXPECT_EQ(r[1], b[1]);
      EXPECT_TRUE(p[0] == 255 && p[1] == 97 && p[2] == 255);
      greenMin = std::min<int>(greenMin, b[1]);
      greenMax = std::max<int>(greenMax, b[1]);
      greenSum += b[1];
    }
  }
  // Guards against too few full pixels leaving the checks above nearly empty.
  ASSERT_GT(full, 1000);
  EXPECT_GE(greenMin, 96);
  EXPECT_LE(greenMax, 148);
  EXPECT_GT(greenMax - greenMin, 30) << "the green wanders along the line";
  EXPECT_NEAR(static_cast<double>(greenSum) / full, 112, 5);
  // Glow hues (within 2 of the stated channel times alpha) and the neutral shine.
  const Image& gp = Picture(kGlows[0]);
  const Image& gb = Picture(kGlows[1]);
  const Image& gr = Picture(kGlows[2]);
  const Image& shine = Picture("gfx2/linea.png");
  for (int y = 0; y < 500; ++y) {
    for (int x = 0; x < 500; ++x) {
      const int a = gb.a(x, y);
      // Pixels below alpha 8 are not checked. Stored values are straight colour times alpha / 255:
      // the blue glow is straight blue 255 with green at most 27, the red glow straight red 255,
      // the purple glow red near 230 with no green.
      if (a >= 8) {
        EXPECT_EQ(gb.at(x, y)[0], 0);
        EXPECT_EQ(gb.at(x, y)[2], a);
        EXPECT_LE(gb.at(x, y)[1], 27.0 * a / 255 + 1);
        EXPECT_EQ(gr.at(x, y)[0], a);
        EXPECT_EQ(gr.at(x, y)[2], 0);
        EXPECT_NEAR(gp.at(x, y)[0], 230.0 * a / 255, 1.0);
        EXPECT_EQ(gp.at(x, y)[1], 0);
      }
      const int s = shine.a(x, y);
      // The shine is grey 200 in straight terms; at alpha 128 each channel is about 200 * 128 /
      // 255 = 100.4.
      for (int c = 0; c < 3 && s >= 8; ++c) EXPECT_NEAR(shine.at(x, y)[c], 200.0 * s / 255, 1.0);
    }
  }
}

// ---- trail sphere -------------------------------------------------------------------------------

TEST(ShapeTrailSphere, AlphaAndColourByDistance) {
  const Image& img = Picture("gfx2/energiaesfera2.png");
  ExpectPremultiplied(img);
  // Mean alpha over pixels at each whole distance from pixel (17, 15): within 12 of the table.
  const std::map<int, int> want = {{0, 114}, {2, 115}, {3, 117}, {5, 134}, {8, 190}, {10, 230},
                                   {12, 180}, {13, 128}, {14, 83}, {15, 54}, {16, 33}, {17, 16}};
  // Rounded distance to running alpha sum and pixel count, giving mean alpha per distance.
  std::map<int, std::pair<double, int>> bins;
  int peak = 0;
  for (int y = 0; y < 35; ++y)
    for (int x = 0; x < 35; ++x) {
      // Distances are taken from pixel (17, 15), above the picture's middle row, and rounded, so
      // (27, 15) falls in bin 10.
      const int d = static_cast<int>(std::lround(std::hypot(x - 17, y - 15)));
      bins[d].first += img.a(x, y);
      bins[d].second += 1;
      peak = std::max(peak, img.a(x, y));
      // 34 - x mirrors column x about column 17.
      EXPECT_EQ(img.a(x, y), img.a(34 - x, y)) << "mirror about column 17 at " << x << "," << y;
    }
  // Sum over count is the mean alpha; bin 10, the ring, is brightest, and bins 0 to 3 form the
  // dimmer filling.
  for (const auto& [d, a] : want) EXPECT_NEAR(bins[d].first / bins[d].second, a, 12) << "distance " << d;
  // Pixels beyond distance 20, out in the corners, carry no alpha.
  for (int d = 21; d <= 24; ++d) EXPECT_EQ(bins[d].first, 0) << "distance " << d;
  EXPECT_GE(peak, 225);
  EXPECT_LE(peak, 235);
  // Yellow-green ring, light-green filling, pure green glow outside.
  EXPECT_NEAR(Straight(img, 27, 15, 0), 193, 25);
  EXPECT_GT(Straight(img, 27, 15, 1), 245);
  EXPECT_NEAR(Straight(img, 17, 15, 0), 108, 12);
  EXPECT_GT(Straight(img, 17, 15, 1), 240);
  EXPECT_LT(Straight(img, 32, 15, 0), 10);
  EXPECT_GT(Straight(img, 32, 15, 1), 230);
  // A disc of radius about 13 (its filling is not opaque), cut at the top, empty at the bottom.
  const Extent o = Box(img, 128);
  // The opaque box reaches 13 px each side of (17, 15): columns 4 to 30, rows 2 to 28.
  EXPECT_EQ(o.x0, 4);
  EXPECT_EQ(o.x1, 30);
  EXPECT_EQ(o.y0, 2);
  EXPECT_EQ(o.y1, 28);
  EXPECT_NEAR(o.count, 473, 10);
  const Extent v = Box(img, 1);
  // The visible glow reaches row 0 and column 0 but ends at row 32.
  EXPECT_EQ(v.y0, 0);
  EXPECT_EQ(v.y1, 32);
  EXPECT_EQ(v.x0, 0);
  int top = 0;
  for (int x = 0; x < 35; ++x) top = std::max(top, img.a(x, 0));
  // Strongest alpha along row 0, where the picture's top edge cuts the glow.
  EXPECT_NEAR(top, 59, 8);
}

// ---- field --------------------------------------------------------------------------------------

namespace {

// Ascending rows from y0 to y1 inclusive where column x is opaque.
std::vector<int> OpaqueRowsAt(const Image& img, int x, int y0, int y1) {
  std::vector<int> rows;
  for (int y = y0; y <= y1; ++y)
    if (img.a(x, y) >= 128) rows.push_back(y);
  return rows;
}

// Inclusive range a to b; empty when a > b.
std::vector<int> Range(int a, int b) {
  std::vector<int> v;
  for (int i = a; i <= b; ++i) v.push_back(i);
  return v;
}

}  // namespace

TEST(ShapeField, LinesWhereTheFieldNeedsThem) {
  const Image& img = Picture("gfx2/campo.png");
  ExpectPremultiplied(img);
  for (int x : {45, 170, 470, 595}) {
    // At four sample columns the top wall is opaque on rows 33 to 40 only, within the upper half,
    // and the bottom wall on rows 437 to 445, within the lower.
    EXPECT_EQ(OpaqueRowsAt(img, x, 0, 240), Range(33, 40)) << "top wall at column " << x;
    EXPECT_EQ(OpaqueRowsAt(img, x, 240, 479), Range(437, 445)) << "bottom wall at column " << x;
  }
  for (int y : {60, 240, 420}) {
    std::vector<int> cols;
    // Only columns 200 to 439 are scanned at these rows, and only the centre line's columns 316 to
    // 323 may be opaque there.
    for (int x = 200; x < 440; ++x)
      if (img.a(x, y) >= 128) cols.push_back(x);
    EXPECT_EQ(cols, Range(316, 323)) << "centre line at row " << y;
  }
  // Where the walls meet the picture's edges (the bottom ends within a column of their place).
  std::vector<int> top, bottom;
  for (int x = 0; x < 640; ++x) {
    if (img.a(x, 0) >= 128) top.push_back(x);
    if (img.a(x, 479) >= 128) bottom.push_back(x);
  }
  // At row 0 the walls are opaque only on columns 5 to 12 and 629 to 636.
  std::vector<int> wantTop = Range(5, 12);
  for (int x : Range(629, 636)) wantTop.push_back(x);
  EXPECT_EQ(top, wantTop);
  // The bottom edge needs at least 16 opaque columns, running from about column 2 to about 636.
  ASSERT_GE(bottom.size(), 16u);
  EXPECT_NEAR(bottom.front(), 2, 1);
  EXPECT_NEAR(bottom.back(), 636, 1);
  // Nothing else: the field is three lines on a transparent ground.
  EXPECT_EQ(img.a(160, 240), 0);
  EXPECT_EQ(img.a(480, 120), 0);
  // Blue tube, pale lavender core; red-orange tube, pale pink core; the centre line from blue to red.
  const unsigned char* topCore = img.at(170, 37);
  const unsigned char* topEdge = img.at(170, 33);
  EXPECT_GT(topCore[0], 200);
  EXPECT_GT(topCore[2], 240);
  EXPECT_GT(topEdge[2], topEdge[0] + 100);
  const unsigned char* bottomCore = img.at(170, 441);
  const unsigned char* bottomEdge = img.at(170, 437);
  EXPECT_GT(bottomCore[0], 240);
  EXPECT_GT(bottomCore[1], 180);
  EXPECT_GT(bottomEdge[0], bottomEdge[2] + 100);
  // Along the centre line blue dominates at row 60 and red at row 420.
  EXPECT_GT(img.at(316, 60)[2], img.at(316, 60)[0]);
  EXPECT_GT(img.at(316, 420)[0], img.at(316, 420)[2]);
  EXPECT_GT(img.at(319, 240)[2], 150);  // violet in the middle: red and blue both strong
  EXPECT_GT(img.at(316, 240)[0], 100);
}

TEST(ShapeField, Glow) {
  const Image& img = Picture("gfx2/glowcampo.png");
  ExpectPremultiplied(img);
  // Position of the first pixel, in row order, that holds the highest alpha.
  int peak = 0, px = 0, py = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (img.a(x, y) > peak) peak = img.a(x, y), px = x, py = y;
  EXPECT_NEAR(peak, 209, 6);
  EXPECT_GE(px, 600) << "the strongest glow is where the top wall's right end meets the top edge";
  EXPECT_LE(py, 12);
  // Highest alpha in column x from y0 to y1 inclusive.
  auto columnPeak = [&](int x, int y0, int y1) {
    int m = 0;
    for (int y = y0; y <= y1; ++y) m = std::max(m, img.a(x, y));
    return m;
  };
  // Highest alpha across columns 280 to 360 of row y, a span that covers the centre line.
  auto rowPeak = [&](int y) {
    int m = 0;
    for (int x = 280; x <= 360; ++x) m = std::max(m, img.a(x, y));
    return m;
  };
  // Peaks within 8 of the stated strengths along plain stretches of each line.
  for (int x : {120, 200, 450}) {
    // The top wall's glow peaks near 170, the bottom's near 130, the centre line's near 134.
    EXPECT_NEAR(columnPeak(x, 0, 120), 170, 8) << x;
    EXPECT_NEAR(columnPeak(x, 360, 479), 130, 8) << x;
  }
  for (int y : {150, 240, 330}) EXPECT_NEAR(rowPeak(y), 134, 8) << y;
  // About 23 px wide at half strength across the top wall.
  int wide = 0;
  // Counts rows 0 to 119 of column 200 at half the column's peak or more; the peak is recomputed
  // for each row but never changes.
  for (int y = 0; y < 120; ++y) wide += img.a(200, y) * 2 >= columnPeak(200, 0, 120) ? 1 : 0;
  EXPECT_NEAR(wide, 23, 3);
  // Blue at the top, orange at the bottom, violet-blue to magenta to red down the centre line.
  const unsigned char* t = img.at(200, 37);
  const unsigned char* b = img.at(200, 441);
  EXPECT_GT(t[2], t[0] + 60);
  EXPECT_GT(b[0], b[1] + 30);
  EXPECT_GT(b[1], b[2]);
  const unsigned char* c1 = img.at(320, 90);
  const unsigned char* c2 = img.at(320, 240);
  const unsigned char* c3 = img.at(320, 400);
  EXPECT_GT(c1[2], c1[0]);
  EXPECT_GT(c2[0], c2[1] + 60);
  EXPECT_GT(c2[2], c2[1] + 60);
  EXPECT_GT(c3[0], c3[2] + 40);
}

// ---- READY / START glow -------------------------------------------------------------------------

TEST(ShapeReadyGlow, RingAroundTheCards) {
  const Image& img = Picture("gfx2/starts.png");
  ExpectPremultiplied(img);
  // Both boxes are symmetric in the 640 by 480 frame: 185 + 454 = 639 and 192 + 287 = 479, and
  // likewise for the opaque box.
  const Extent v = Box(img, 1), o = Box(img, 128);
  EXPECT_EQ(v.x0, 185);
  EXPECT_EQ(v.x1, 454);
  EXPECT_EQ(v.y0, 192);
  EXPECT_EQ(v.y1, 287);
  EXPECT_EQ(o.x0, 201);
  EXPECT_EQ(o.x1, 438);
  EXPECT_EQ(o.y0, 209);
  EXPECT_EQ(o.y1, 270);
  int peak = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      peak = std::max(peak, img.a(x, y));
      // 639 - x and 479 - y mirror about the vertical and horizontal centre lines.
      EXPECT_EQ(img.a(x, y), img.a(639 - x, y));
      EXPECT_EQ(img.a(x, y), img.a(x, 479 - y));
    }
  EXPECT_EQ(peak, 167);
  // The crest at (206, 240) and its mirror (433, 240) reach the peak exactly.
  EXPECT_EQ(img.a(206, 240), 167);
  EXPECT_EQ(img.a(433, 240), 167);
  // Rows 213 and 214 and their mirrors 265 and 266 on the centre column sit just below the crest.
  for (int y : {213, 214, 265, 266}) EXPECT_NEAR(img.a(320, y), 158, 1) << y;
  // Salmon red, stored multiplied by alpha: at the crest (167, 89, 76) with alpha 167.
  EXPECT_NEAR(img.at(206, 240)[0], 167, 1);
  EXPECT_NEAR(img.at(206, 240)[1], 89, 2);
  EXPECT_NEAR(img.at(206, 240)[2], 76, 2);
  // Only the middle band is clear inside the ring; a faint glow lies above and below it.
  for (int y = 236; y <= 243; ++y)
    for (int x = 228; x <= 411; ++x) ASSERT_EQ(img.a(x, y), 0) << x << "," << y;
  // Just above, below and left of that clear band some glow remains.
  EXPECT_GT(img.a(320, 235), 0);
  EXPECT_GT(img.a(320, 244), 0);
  EXPECT_GT(img.a(227, 240), 0);
}
