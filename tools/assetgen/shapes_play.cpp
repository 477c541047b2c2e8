// The two paddles and the ball, whose opaque pixels are the shapes of the contact tests, and
// their glow images.
#include <algorithm>
#include <cmath>
#include <vector>

#include "common.h"
#include "draw.h"
#include "shapes_parts.h"

namespace assetgen::shapes {

namespace {

// One row range of an opaque-shape table: rows y0..y1, each with the column runs given.
struct Rows {
  int y0, y1;
  std::vector<std::pair<int, int>> runs;
};

Mask MaskFromRows(int w, int h, const std::vector<Rows>& table) {
  Mask m(w, h);
  for (const Rows& r : table)
    for (const auto& run : r.runs) m.Span(r.y0, r.y1, run.first, run.second);
  return m;
}

// ---- paddles ------------------------------------------------------------------------------------

const std::vector<Rows> kLeftPaddle = {
    {3, 3, {{15, 23}}},
    {4, 4, {{13, 25}}},
    {5, 5, {{13, 26}}},
    {6, 6, {{13, 27}}},
    {7, 7, {{13, 15}, {24, 28}}},
    {8, 8, {{13, 15}, {25, 28}}},
    {9, 12, {{13, 15}, {26, 28}}},
    {13, 13, {{13, 19}, {26, 28}}},
    {14, 14, {{13, 20}, {26, 28}}},
    {15, 15, {{8, 21}, {26, 28}}},
    {16, 16, {{7, 21}, {26, 28}}},
    {17, 17, {{6, 21}, {26, 28}}},
    {18, 19, {{6, 8}, {18, 21}, {26, 28}}},
    {20, 43, {{6, 7}, {18, 21}, {26, 28}}},
    {44, 45, {{6, 8}, {18, 21}, {26, 28}}},
    {46, 46, {{6, 9}, {17, 21}, {26, 28}}},
    {47, 47, {{7, 21}, {26, 28}}},
    {48, 48, {{8, 21}, {26, 28}}},
    {49, 49, {{10, 21}, {26, 28}}},
    {50, 50, {{13, 20}, {26, 28}}},
    {51, 51, {{13, 18}, {26, 28}}},
    {52, 55, {{13, 15}, {26, 28}}},
    {56, 56, {{13, 15}, {25, 28}}},
    {57, 57, {{13, 15}, {23, 27}}},
    {58, 58, {{13, 27}}},
    {59, 59, {{13, 26}}},
    {60, 60, {{14, 25}}},
    {61, 61, {{15, 22}}},
};

const std::vector<Rows> kRightPaddle = {
    {3, 3, {{12, 21}}},
    {4, 4, {{11, 22}}},
    {5, 6, {{9, 23}}},
    {7, 7, {{8, 12}, {21, 23}}},
    {8, 8, {{8, 11}, {21, 23}}},
    {9, 11, {{7, 10}, {21, 23}}},
    {12, 12, {{7, 10}, {20, 23}}},
    {13, 13, {{7, 10}, {17, 23}}},
    {14, 14, {{7, 10}, {16, 23}}},
    {15, 15, {{7, 10}, {15, 28}}},
    {16, 16, {{7, 10}, {15, 29}}},
    {17, 17, {{7, 10}, {14, 29}}},
    {18, 22, {{7, 10}, {14, 18}, {28, 30}}},
    {23, 45, {{7, 9}, {14, 18}, {28, 30}}},
    {46, 46, {{7, 9}, {14, 19}, {27, 30}}},
    {47, 47, {{7, 9}, {14, 29}}},
    {48, 48, {{7, 9}, {15, 28}}},
    {49, 49, {{7, 9}, {15, 26}}},
    {50, 50, {{7, 9}, {16, 23}}},
    {51, 51, {{7, 9}, {17, 23}}},
    {52, 52, {{7, 9}, {21, 23}}},
    {53, 54, {{7, 10}, {21, 23}}},
    {55, 55, {{8, 10}, {21, 23}}},
    {56, 56, {{8, 11}, {21, 23}}},
    {57, 57, {{8, 13}, {20, 23}}},
    {58, 58, {{9, 23}}},
    {59, 59, {{10, 23}}},
    {60, 60, {{11, 22}}},
    {61, 61, {{13, 21}}},
};

struct PaddleLook {
  const std::vector<Rows>* table;
  int boxX0, boxX1;  // the rounded box on the goal side; everything else is the bracket
  Rgb bracketRim, bracketBody, bracketCore;
  Rgb boxRim, boxBody, boxCore;
  const char* body;
  const char* glow;
};

bool InBox(const PaddleLook& look, int x, int y) {
  return y >= 15 && y <= 49 && x >= look.boxX0 && x <= look.boxX1;
}

// A pixel shape drawn as neon: soft edges from a slightly blurred mask, colour from the depth of
// each pixel inside its stroke (`colourAt(x, y, depth)`), pale where a stroke is thick enough to
// have a core. The opaque pixels stay exactly the mask's.
template <typename ColourAt>
Canvas NeonFromMask(const Mask& m, const std::vector<double>& sd, ColourAt colourAt) {
  const int w = m.width;
  const int h = m.height;
  Canvas solid(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (m.get(x, y)) solid.at(x, y)[3] = 1;
  const Canvas soft = GaussianBlur(solid, 0.55);
  Canvas c(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double a = Clamp01((soft.alpha(x, y) - 0.06) / 0.74);
      if (Alpha8(a) == 0) continue;
      c.Set(x, y, colourAt(x, y, sd[static_cast<size_t>(y) * w + x]), a);
    }
  }
  EnforceOpaque(c, m);
  return c;
}

// Which part a pixel belongs to: its own, or for a fringe pixel that of the nearest opaque one.
bool NearBox(const PaddleLook& look, const Mask& m, int x, int y) {
  if (m.get(x, y)) return InBox(look, x, y);
  int best = 1 << 30;
  bool box = false;
  for (int dy = -3; dy <= 3; ++dy) {
    for (int dx = -3; dx <= 3; ++dx) {
      if (!m.get(x + dx, y + dy) || dx * dx + dy * dy >= best) continue;
      best = dx * dx + dy * dy;
      box = InBox(look, x + dx, y + dy);
    }
  }
  return box;
}

void DrawPaddle(const std::string& outDir, const PaddleLook& look) {
  const Mask m = MaskFromRows(36, 64, *look.table);
  const std::vector<double> sd = SignedDistance(m);
  Canvas body = NeonFromMask(m, sd, [&](int x, int y, double depth) {
    const bool box = NearBox(look, m, x, y);
    const Ramp ramp{{{-1.0, box ? look.boxRim : look.bracketRim},
                     {0.5, box ? look.boxBody : look.bracketBody},
                     {1.5, box ? look.boxCore : look.bracketCore}}};
    return ramp.At(depth);
  });
  WritePng(outDir + "/gfx2/" + look.body + ".png", ToPicture(body, /*premultiplied=*/true));

  // Glow: the outlines blurred into a halo, a tight one and a wide one, in the same colours.
  Canvas source(36, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 36; ++x) {
      const double* p = body.at(x, y);
      double* q = source.at(x, y);
      for (int c = 0; c < 4; ++c) q[c] = p[c];
    }
  }
  const Canvas tight = GaussianBlur(source, 1.6);
  const Canvas wide = GaussianBlur(source, 4.5);
  Canvas glow(36, 64);
  for (size_t i = 0; i < glow.px.size(); ++i) glow.px[i] = 0.6 * tight.px[i] + 0.8 * wide.px[i];
  glow.Scale(248.0 / 255 / MaxAlpha(glow));
  glow.Clamp();
  WritePng(outDir + "/gfx2/" + look.glow + ".png", ToPicture(glow, /*premultiplied=*/true));
}

// ---- ball ---------------------------------------------------------------------------------------

constexpr int kBallCell = 25;
constexpr int kBallCells = 10;
constexpr double kBallRadius = 9.55;
constexpr double kBallX = 12.3, kBallY = 10.42;

const std::vector<Rows> kBallShape = {
    {1, 1, {{9, 15}}},  {2, 2, {{7, 17}}},  {3, 3, {{6, 18}}},   {4, 4, {{5, 19}}},
    {5, 5, {{4, 19}}},  {6, 6, {{4, 20}}},  {7, 7, {{3, 20}}},   {8, 12, {{3, 21}}},
    {13, 13, {{3, 20}}}, {14, 14, {{4, 20}}}, {15, 15, {{4, 19}}}, {16, 16, {{5, 19}}},
    {17, 17, {{6, 18}}}, {18, 18, {{7, 16}}}, {19, 19, {{9, 14}}},
};

// Opaque pixels of each cell, and how far the ball sways to the right as it spins.
const int kBallOpaque[kBallCells] = {287, 289, 277, 264, 252, 211, 250, 273, 272, 280};
const int kBallShift[kBallCells] = {0, 0, 1, 1, 1, 1, 2, 1, 0, 0};

// The cage: an upright and a level band through a point that travels from the upper left to
// the lower right; -1 where a cell shows no band.
double CageOffset(int cell) { return cell >= 2 && cell <= 8 ? (cell - 5) * 2.2 : -100; }

struct BallCell {
  Canvas ball;
  Canvas light;  // what the glow strip blurs: dark red sphere, green ring and bands
};

// One cell of the ball. The bands are green wherever they lie over the sphere; `clear` sets how
// see-through they are, most in the middle of the ball and least toward its rim.
BallCell DrawBallCell(int cell, double clear) {
  const double cx = kBallX + kBallShift[cell];
  const double cy = kBallY;
  const double off = CageOffset(cell);
  const double bandX = cx + 0.7 + off, bandY = cy + 0.08 + off;
  const double halfUpright = 1.0, halfLevel = 1.5;
  const double ringInner = kBallRadius - 1.6;
  BallCell out{Canvas(kBallCell, kBallCell), Canvas(kBallCell, kBallCell)};
  const int n = 8;
  for (int y = 0; y < kBallCell; ++y) {
    for (int x = 0; x < kBallCell; ++x) {
      int disc = 0, ring = 0, band = 0;
      for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
          const Vec2 p{x + (i + 0.5) / n, y + (j + 0.5) / n};
          const double rho = Length(p - Vec2{cx, cy});
          if (rho >= kBallRadius) continue;
          ++disc;
          if (rho >= ringInner) {
            ++ring;
          } else if (std::fabs(p.x - bandX) < halfUpright || std::fabs(p.y - bandY) < halfLevel) {
            ++band;
          }
        }
      }
      if (disc == 0) continue;
      const double total = n * n;
      // Sphere shading: light from the upper right, dark blue toward the lower left.
      const Vec2 c{x + 0.5 - cx, y + 0.5 - cy};
      const double u = c.x / kBallRadius, v = c.y / kBallRadius;
      const double z = std::sqrt(std::max(0.0, 1 - u * u - v * v));
      const double lambert = Clamp01(0.62 * u - 0.62 * v + 0.48 * z);
      const Rgb shadow{30, 18, 120}, red{228, 28, 44}, highlight{255, 170, 160};
      const Rgb sphere =
          lambert < 0.55 ? Mix(shadow, red, lambert / 0.55) : Mix(red, highlight, (lambert - 0.55) / 0.45);
      const Rgb ringColour{205, 255, 60}, bandColour{60, 255, 90};
      const double sphereShare = (disc - ring - band) / total;
      const double ringShare = ring / total;
      const double bandShare = band / total;
      const double rim = Length(c) / ringInner;
      const double bandAlpha = 1 - clear * (1 - 0.7 * rim * rim);
      const double alpha = sphereShare + ringShare + bandShare * bandAlpha;
      if (alpha <= 0) continue;
      double* p = out.ball.at(x, y);
      const double b = bandShare * bandAlpha;
      p[0] = (sphere.r * sphereShare + ringColour.r * ringShare + bandColour.r * b) / 255;
      p[1] = (sphere.g * sphereShare + ringColour.g * ringShare + bandColour.g * b) / 255;
      p[2] = (sphere.b * sphereShare + ringColour.b * ringShare + bandColour.b * b) / 255;
      p[3] = alpha;
      double* q = out.light.at(x, y);
      const Rgb darkRed{150, 14, 24}, green{80, 255, 70};
      q[0] = (darkRed.r * sphereShare + green.r * (ringShare + b)) / 255;
      q[1] = (darkRed.g * sphereShare + green.g * (ringShare + b)) / 255;
      q[2] = (darkRed.b * sphereShare + green.b * (ringShare + b)) / 255;
      q[3] = alpha;
    }
  }
  return out;
}

int CountOpaque(const Canvas& c) {
  int n = 0;
  for (size_t i = 3; i < c.px.size(); i += 4) n += Alpha8(c.px[i]) >= 128 ? 1 : 0;
  return n;
}

// Brings a cell's opaque count to `target` by moving the pixels closest to the threshold across
// it, never those on the cell's outermost opaque rows and columns.
void SettleOpaqueCount(Canvas& c, int target) {
  int minX = 99, maxX = -1, minY = 99, maxY = -1;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      if (Alpha8(c.alpha(x, y)) < 128) continue;
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  }
  while (true) {
    const int have = CountOpaque(c);
    if (have == target) return;
    const bool remove = have > target;
    int bestX = -1, bestY = -1;
    double best = 1e9;
    for (int y = minY + 1; y < maxY; ++y) {
      for (int x = minX + 1; x < maxX; ++x) {
        const double a = c.alpha(x, y);
        const bool opaque = Alpha8(a) >= 128;
        if (opaque != remove || a <= 0) continue;
        const double gap = std::fabs(a - 127.5 / 255);
        if (gap < best) best = gap, bestX = x, bestY = y;
      }
    }
    if (bestX < 0) return;
    double* p = c.at(bestX, bestY);
    const double to = (remove ? 127.0 : 128.0) / 255;
    const double k = to / p[3];
    for (int ch = 0; ch < 3; ++ch) p[ch] *= k;
    p[3] = to;
  }
}

}  // namespace

void MakePaddles(const std::string& outDir) {
  const PaddleLook left{&kLeftPaddle, 6, 21,
                        {10, 120, 30}, {40, 235, 70}, {200, 255, 190},
                        {200, 70, 10}, {255, 140, 30}, {255, 228, 180},
                        "raqueta1", "graqueta1"};
  const PaddleLook right{&kRightPaddle, 14, 30,
                         {120, 10, 150}, {215, 55, 235}, {255, 200, 255},
                         {200, 110, 0}, {255, 185, 20}, {255, 238, 175},
                         "raqueta2", "graqueta2"};
  DrawPaddle(outDir, left);
  DrawPaddle(outDir, right);
}

void MakeBall(const std::string& outDir) {
  Canvas strip(kBallCell * kBallCells, kBallCell);
  Canvas glowStrip(kBallCell * kBallCells, kBallCell);
  const Mask cell0 = MaskFromRows(kBallCell, kBallCell, kBallShape);
  std::vector<Canvas> glows;
  double glowMax = 0;
  for (int cell = 0; cell < kBallCells; ++cell) {
    // How see-through the bands are decides the cell's opaque count: take the clearness that
    // comes closest to it, then settle the last few pixels.
    double bestClear = 0;
    int bestGap = 1 << 30;
    if (CageOffset(cell) > -50) {
      for (int i = 0; i <= 200; ++i) {
        const double clear = i * 0.005;
        const int gap = std::abs(CountOpaque(DrawBallCell(cell, clear).ball) - kBallOpaque[cell]);
        if (gap < bestGap) bestGap = gap, bestClear = clear;
      }
    }
    BallCell bc = DrawBallCell(cell, bestClear);
    if (cell == 0) EnforceOpaque(bc.ball, cell0);
    else SettleOpaqueCount(bc.ball, kBallOpaque[cell]);
    DrawOver(strip, bc.ball, cell * kBallCell, 0);
    Canvas g = GaussianBlur(bc.light, 2.2);
    glowMax = std::max(glowMax, MaxAlpha(g));
    glows.push_back(std::move(g));
  }
  for (int cell = 0; cell < kBallCells; ++cell) {
    Canvas& g = glows[cell];
    g.Scale(133.0 / 255 / glowMax);
    // Where the cage crosses the middle the halo stays below half strength.
    if (cell >= 4 && cell <= 6) {
      const double m = MaxAlpha(g);
      if (Alpha8(m) >= 128) g.Scale(124.0 / 255 / m);
    }
    g.Clamp();
    DrawOver(glowStrip, g, cell * kBallCell, 0);
  }
  WritePng(outDir + "/gfx2/superpelota.png", ToPicture(strip, /*premultiplied=*/true));
  WritePng(outDir + "/gfx2/gsuperpelota.png", ToPicture(glowStrip, /*premultiplied=*/true));
}

}  // namespace assetgen::shapes
