// The star sparkle, the ten score digits and the clock's colon.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "common.h"
#include "draw.h"
#include "shapes_parts.h"

namespace assetgen::shapes {

namespace {

// ---- star ---------------------------------------------------------------------------------------

// Colour along the sparkle's arms by distance from the centre; index 0 is the white centre.
const std::array<Rgb, 10> kStarFade = {{{255, 255, 255},
                                        {175, 219, 237},
                                        {116, 146, 207},
                                        {74, 90, 163},
                                        {55, 63, 131},
                                        {38, 42, 97},
                                        {26, 30, 69},
                                        {19, 21, 49},
                                        {11, 13, 32},
                                        {6, 9, 21}}};

// Side lines are dimmer: their k-th pixel from the arm takes the arm's colour further out.
const std::array<int, 7> kSideFade = {0, 3, 5, 6, 7, 8, 9};

}  // namespace

void MakeStar(const std::string& outDir) {
  const int cx = 9;
  const int cy = 8;
  Picture star(19, 19);
  auto put = [&](int x, int y, int fade) {
    std::uint8_t* p = star.at(x, y);
    p[0] = static_cast<std::uint8_t>(kStarFade[fade].r);
    p[1] = static_cast<std::uint8_t>(kStarFade[fade].g);
    p[2] = static_cast<std::uint8_t>(kStarFade[fade].b);
    p[3] = 255;
  };
  // Side lines first, so that the arms win where they cross.
  for (int k = 1; k <= 6; ++k) {
    for (int side : {-1, 1}) {
      put(cx + side * k, cy - 1, kSideFade[k]);
      put(cx + side * k, cy + 1, kSideFade[k]);
      put(cx - 1, cy + side * k, kSideFade[k]);
      put(cx + 1, cy + side * k, kSideFade[k]);
    }
  }
  for (int x = 0; x < 19; ++x) put(x, cy, std::abs(x - cx));
  for (int y = 0; y <= 17; ++y) put(cx, y, std::abs(y - cy));
  WritePng(outDir + "/gfx/star1.png", star, /*rgbOnly=*/true, /*interlaced=*/true);
}

// ---- digits -------------------------------------------------------------------------------------

namespace {

constexpr int kDigitSize = 45;
constexpr int kSuper = 8;  // samples per pixel side for the digit masks

struct Box {
  double x0, y0, x1, y1;
};

// A hollow stretch of a stroke: a slot centred on x, from y0 to y1, 2 px wide at its ends and
// widening toward its middle.
struct Slot {
  double x, y0, y1, widest;
};

struct Glyph {
  std::vector<Box> strokes;
  std::vector<Slot> slots;
};

// Stroke layout shared by the set: 8 px strokes, a 13 px hollow right-hand stroke.
constexpr double kLeft = 7.6, kRight = 37.4, kTop = 4.6, kBottom = 42.0;
constexpr double kStroke = 8.0;
constexpr double kWide = 13.0;
constexpr double kMidTop = 19.3, kMidBottom = 27.3;

Glyph DigitGlyph(int digit) {
  const Box top{kLeft, kTop, kRight, kTop + kStroke};
  const Box mid{kLeft, kMidTop, kRight, kMidBottom};
  const Box bottom{kLeft, kBottom - kStroke, kRight, kBottom};
  const Box leftFull{kLeft, kTop, kLeft + kStroke, kBottom};
  const Box leftUpper{kLeft, kTop, kLeft + kStroke, kMidBottom};
  const Box leftLower{kLeft, kMidTop, kLeft + kStroke, kBottom};
  const double rx0 = kRight - kWide;
  const double slotX = (rx0 + kRight) / 2;
  const Box rightFull{rx0, kTop, kRight, kBottom};
  const Box rightUpper{rx0, kTop, kRight, kMidBottom};
  const Box rightLower{rx0, kMidTop, kRight, kBottom};
  const Slot slotFull{slotX, kTop + 3.4, kBottom - 3.4, 5.6};
  const Slot slotUpper{slotX, kTop + 3.4, kMidBottom - 3.0, 5.0};
  const Slot slotLower{slotX, kMidTop + 3.0, kBottom - 3.4, 5.0};
  Glyph g;
  switch (digit) {
    case 0:
      g.strokes = {top, bottom, leftFull, rightFull};
      g.slots = {slotFull};
      break;
    case 1: {
      const double x0 = 14.6, x1 = 30.4;
      g.strokes = {{x0, kTop, x1, kBottom}};
      g.slots = {{(x0 + x1) / 2, kTop + 3.6, kBottom - 3.6, 5.8}};
      break;
    }
    case 2:
      g.strokes = {top, rightUpper, mid, leftLower, bottom};
      g.slots = {slotUpper};
      break;
    case 3:
      g.strokes = {top, rightFull, {kLeft + 5.0, kMidTop, kRight, kMidBottom}, bottom};
      g.slots = {slotFull};
      break;
    case 4: {
      // The crossbar runs out past the upright, as a 4's does.
      const double l = 5.6, r = 39.4;
      const double wx1 = r - 5.0;
      const double wx0 = wx1 - kWide;
      g.strokes = {{l, kTop, l + kStroke, kMidBottom}, {l, kMidTop, r, kMidBottom}, {wx0, kTop, wx1, kBottom}};
      g.slots = {{(wx0 + wx1) / 2, kTop + 3.4, kBottom - 3.4, 5.6}};
      break;
    }
    case 5:
      g.strokes = {top, leftUpper, mid, rightLower, bottom};
      g.slots = {slotLower};
      break;
    case 6:
      g.strokes = {top, leftFull, mid, rightLower, bottom};
      g.slots = {slotLower};
      break;
    case 7:
      g.strokes = {top, rightFull};
      g.slots = {slotFull};
      break;
    case 8:
      g.strokes = {top, mid, bottom, leftFull, rightFull};
      g.slots = {slotFull};
      break;
    default:  // 9
      g.strokes = {top, leftUpper, mid, rightFull, bottom};
      g.slots = {slotFull};
      break;
  }
  return g;
}

double SlotHalfWidth(const Slot& s, double y) {
  if (y < s.y0 || y > s.y1) return -1;
  const double t = (y - s.y0) / (s.y1 - s.y0);
  const double bulge = std::pow(std::sin(t * M_PI), 0.7);
  return (2.0 + (s.widest - 2.0) * bulge) / 2;
}

bool InSlot(const Glyph& g, Vec2 p) {
  for (const Slot& s : g.slots) {
    const double h = SlotHalfWidth(s, p.y);
    if (h > 0 && std::fabs(p.x - s.x) < h) return true;
  }
  return false;
}

// Erodes then dilates a mask by r samples: rounds off every outer corner, keeps inner ones.
Mask Open(const Mask& m, double r) {
  Mask outside(m.width, m.height);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) outside.set(x, y, !m.get(x, y));
  const std::vector<double> toOut = DistanceTo(outside);
  Mask core(m.width, m.height);
  for (size_t i = 0; i < core.on.size(); ++i) core.on[i] = toOut[i] > r ? 1 : 0;
  const std::vector<double> toCore = DistanceTo(core);
  Mask opened(m.width, m.height);
  for (size_t i = 0; i < opened.on.size(); ++i) opened.on[i] = toCore[i] <= r ? 1 : 0;
  return opened;
}

Picture DrawDigit(int digit) {
  const Glyph g = DigitGlyph(digit);
  const int n = kDigitSize * kSuper;
  Mask solid(n, n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const Vec2 p{(x + 0.5) / kSuper, (y + 0.5) / kSuper};
      for (const Box& b : g.strokes)
        if (p.x >= b.x0 && p.x < b.x1 && p.y >= b.y0 && p.y < b.y1) solid.set(x, y);
    }
  }
  // Round the outer corners over about 2 px.
  const Mask rounded = Open(solid, 2.0 * kSuper);
  Mask outside(n, n);
  for (size_t i = 0; i < outside.on.size(); ++i) outside.on[i] = rounded.on[i] ? 0 : 1;
  const std::vector<double> depth = DistanceTo(outside);  // in samples, within the unslotted figure

  Canvas c(kDigitSize, kDigitSize);
  for (int py = 0; py < kDigitSize; ++py) {
    for (int px = 0; px < kDigitSize; ++px) {
      int hits = 0;
      double depthSum = 0;
      for (int j = 0; j < kSuper; ++j) {
        for (int i = 0; i < kSuper; ++i) {
          const int sx = px * kSuper + i;
          const int sy = py * kSuper + j;
          if (!rounded.get(sx, sy)) continue;
          const Vec2 p{(sx + 0.5) / kSuper, (sy + 0.5) / kSuper};
          if (InSlot(g, p)) continue;
          ++hits;
          depthSum += depth[static_cast<size_t>(sy) * n + sx] / kSuper;
        }
      }
      if (hits == 0) continue;
      const double alpha = static_cast<double>(hits) / (kSuper * kSuper);
      const double d = depthSum / hits;
      // Red-orange along every edge, amber in the middle of a stroke.
      const double green = 40 + 135 * Smoothstep(0.3, 3.8, d);
      c.Set(px, py, {255, green, 0}, alpha);
    }
  }
  return ToPicture(c, /*premultiplied=*/true);
}

}  // namespace

void MakeDigits(const std::string& outDir) {
  static const char* const kNames[10] = {"cero", "uno",   "dos",  "tres", "cuatro",
                                         "cinco", "seis", "siete", "ocho", "nueve"};
  for (int d = 0; d < 10; ++d) WritePng(outDir + "/gfx2/" + kNames[d] + ".png", DrawDigit(d));
}

// ---- colon --------------------------------------------------------------------------------------

void MakeColon(const std::string& outDir) {
  Canvas c(45, 45);
  // Upper ring; the lower one is its mirror image about the middle row.
  const Vec2 outerMin{15.0, 7.6}, outerMax{31.0, 19.4};
  const Vec2 holeMin{18.0, 11.0}, holeMax{28.0, 16.0};
  const double outerRadius = 1.6, holeRadius = 2.5;
  const int n = 8;
  for (int y = 0; y < 23; ++y) {
    for (int x = 0; x < 45; ++x) {
      int hits = 0;
      double tSum = 0;
      for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
          const Vec2 p{x + (i + 0.5) / n, y + (j + 0.5) / n};
          const double outer = SdRoundBox(p, outerMin, outerMax, outerRadius);
          const double hole = SdRoundBox(p, holeMin, holeMax, holeRadius);
          if (outer >= 0 || hole <= 0) continue;
          ++hits;
          tSum += -outer / (-outer + hole);  // 0 on the outer edge, 1 on the inner edge
        }
      }
      if (hits == 0) continue;
      const double t = tSum / hits;
      const double green = 45 + 125 * Smoothstep(0.1, 0.9, t);
      c.Set(x, y, {255, green, 0}, static_cast<double>(hits) / (n * n));
      // Mirror about row 22 for the lower ring.
      c.Set(x, 44 - y, {255, green, 0}, static_cast<double>(hits) / (n * n));
    }
  }
  WritePng(outDir + "/gfx2/puntos.png", ToPicture(c, /*premultiplied=*/true));
}

}  // namespace assetgen::shapes
