// The READY and START cards: one black capsule with a neon rim, centred on the screen, and the
// word in blocky amber tubes. Both cards share every pixel but the word's.
#include <algorithm>
#include <cmath>

#include "lettering_draw.h"
#include "lettering_fit.h"
#include "lettering_parts.h"

namespace assetgen::lettering {

namespace {

constexpr int W = 640, H = 480;
constexpr double kCx = 320, kCy = 240, kHalfW = 118, kHalfH = 30;

// Signed distance to the capsule, computed from |dx| and |dy| so that the card is exactly
// symmetric about its centre; also the outward normal's x.
double Capsule(double px, double py, double& nx) {
  const double ax = std::fabs(px - kCx), ay = std::fabs(py - kCy);
  const double straight = kHalfW - kHalfH;
  if (ax <= straight) {
    nx = 0;
    return ay - kHalfH;
  }
  const double ex = ax - straight;
  const double len = std::sqrt(ex * ex + ay * ay);
  nx = (px < kCx ? -1 : 1) * (len > 0 ? ex / len : 1);
  return len - kHalfH;
}

Rgb Rim(double depth) {
  // Outer orange-red line, pale pink highlight two pixels in, then red darkening inward.
  const Rgb outer = Hex(0xe64614), pink = Hex(0xfaaa96), red = Hex(0xe60a00), deep = Hex(0x960500);
  if (depth < 1.7) return outer;
  if (depth < 2.1) return Mix(outer, pink, (depth - 1.7) / 0.4);
  if (depth < 3.8) return pink;
  if (depth < 4.3) return Mix(pink, red, (depth - 3.8) / 0.5);
  if (depth < 6.0) return Mix(red, deep, (depth - 4.3) / 1.7);
  if (depth < 7.4) return Mix(deep, Rgb{0, 0, 0}, (depth - 6.0) / 1.4);
  return Rgb{0, 0, 0};
}

// The word's tube, by square distance from its centre lines.
Rgb WordColour(double ds, double& cover) {
  const Rgb core = Hex(0xffa000), hot = Hex(0xffd060), line = Hex(0xff3200), edge = Hex(0x5a0000);
  cover = 1;
  if (ds < 0.4) return Mix(hot, core, ds / 0.4);
  if (ds < 1.0) return core;
  if (ds < 1.4) return Mix(core, line, (ds - 1.0) / 0.4);
  if (ds < 2.0) return line;
  if (ds < 2.4) return Mix(line, edge, (ds - 2.0) / 0.4);
  if (ds < 2.7) return edge;
  cover = 1 - Clamp01((ds - 2.7) / 0.7);
  return edge;
}
constexpr double kWordReach = 3.6;  // nothing of the word lies further out

// The rows of the word's lit pixels: red 48 or more.
double LitRadius() {
  return Crossing(
      [](double ds) {
        double cover;
        const Rgb c = WordColour(ds, cover);
        return c.r * cover;
      },
      48 / 255.0, 0.0, kWordReach);
}

std::vector<Segment> PlaceWord(const std::u32string& word, const Box& lit) {
  std::vector<Segment> units = LayoutStrokes(word, 1.55, 2.4);
  // A short descender keeps both words at one size in the capsule.
  for (Segment& s : units)
    for (Vec* p : {&s.a, &s.b})
      if (p->y > 6) p->y = 6 + (p->y - 6) * 0.5;
  const Box src = Bounds(units);
  const double r = LitRadius();
  return Transform(units, FitBox(src, Box{lit.x0 + r, lit.y0 + r, lit.x1 - r, lit.y1 - r}));
}

Canvas Base() {
  Canvas c(W, H);
  for (int y = 200; y < 280; ++y)
    for (int x = 190; x < 450; ++x) {
      double nx;
      const double d = Capsule(x + 0.5, y + 0.5, nx);
      const double depth = -d;
      if (depth <= 0.02) continue;
      // The edge softens over a pixel and a fifth, a little less where it faces left.
      const double left = std::max(0.0, -nx), left2 = left * left;
      const double soft = 1.2 - 0.45 * left2 * left2;
      const double a = std::max(2 / 255.0, Clamp01(depth / soft));
      c.Over(x, y, Rim(depth), a);
    }
  return c;
}

Picture Card(const std::u32string& word, const Box& lit) {
  Canvas c = Base();
  const std::vector<Segment> segs = PlaceWord(word, lit);
  const Box b = Bounds(segs);
  for (int y = static_cast<int>(b.y0 - kWordReach) - 1; y <= static_cast<int>(b.y1 + kWordReach) + 1; ++y)
    for (int x = static_cast<int>(b.x0 - kWordReach) - 1; x <= static_cast<int>(b.x1 + kWordReach) + 1; ++x) {
      double cover;
      const Rgb col = WordColour(BoxDistance(segs, {x + 0.5, y + 0.5}), cover);
      if (cover <= 0) continue;
      double* q = c.at(x, y);
      // On the opaque black interior: paint the colour in, keep the alpha.
      for (int k = 0; k < 3; ++k) q[k] = q[k] * (1 - cover) + (k == 0 ? col.r : k == 1 ? col.g : col.b) * cover * q[3];
    }
  return ToPicture(c, Store::Premultiplied);
}

PixelExtent Lit(const Picture& p) {
  PixelExtent e;
  // Inside the rim, where the capsule runs straight.
  for (int y = 218; y < 262; ++y)
    for (int x = 240; x < 400; ++x)
      if (p.at(x, y)[0] >= 48) {
        e.c0 = std::min(e.c0, x);
        e.c1 = std::max(e.c1, x);
        e.r0 = std::min(e.r0, y);
        e.r1 = std::max(e.r1, y);
      }
  return e;
}

}  // namespace

void MakeCards(const std::string& outDir) {
  struct CardText {
    const char* file;
    std::u32string word;
    int c0, r0, c1, r1;
  };
  for (const CardText& s : {CardText{"gfx2/ready.png", U"Ready", 261, 219, 378, 257},
                            CardText{"gfx2/start.png", U"Start", 260, 221, 380, 256}}) {
    const Picture pic = Card(s.word, PixelBox(s.c0, s.r0, s.c1, s.r1));
    Expect(std::string(s.file) + " visible", AlphaExtent(pic, 1), 202, 210, 437, 269);
    Expect(std::string(s.file) + " opaque", AlphaExtent(pic, 128), 202, 211, 436, 268);
    Expect(std::string(s.file) + " word", Lit(pic), s.c0, s.r0, s.c1, s.r1);
    Save(outDir, s.file, pic);
  }
}

}  // namespace assetgen::lettering
