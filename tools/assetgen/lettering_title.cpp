// The title and the four caption banners of the main menu.
#include <algorithm>
#include <cmath>

#include "lettering_draw.h"
#include "lettering_fit.h"
#include "lettering_parts.h"

namespace assetgen::lettering {

namespace {

// Bold, rounded letters: convex corners rounded by `round`, strokes fattened by `bold`.
Grid RoundedField(const Shape& shape, double round, double bold, int margin) {
  Grid g = ShapeField(shape, margin);
  Threshold(g, -round);
  SignedDistance(g);
  Threshold(g, round + bold);
  SignedDistance(g);
  return g;
}

Shape Union(const std::vector<Shape>& glyphs) {
  Shape all;
  for (const Shape& s : glyphs) Append(all, s);
  return all;
}

// A streak pointing left: a tapered bar from (x0, y) with width w0 to (x1, y) with width w1.
Shape Streak(double x0, double x1, double y, double w0, double w1) {
  Contour k{{x0, y - w0 / 2}, {x0, y + w0 / 2}, {x1, y + w1 / 2}, {x1, y - w1 / 2}};
  return {k};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Title: the name in large letters with a flying ball above it; one rainbow across the picture,
// a thin red outline around every figure, no glow.

void MakeTitle(const std::string& outDir) {
  constexpr int W = 320, H = 240;
  constexpr double kRound = 3.0, kBold = 1.0;
  const Box lowerBox = PixelBox(4, 83, 318, 158);
  const Box upperBox = PixelBox(54, 49, 202, 79);

  const Shape name = Union(LayoutLine(Sans(), U"Quillon"));
  const Affine nameAt = FitMeasured(Bounds(name), lowerBox, [&](const Affine& t) {
    return LevelBox(RoundedField(Transform(name, t), kRound, kBold, 8), 0.0);
  });
  const Grid nameField = RoundedField(Transform(name, nameAt), kRound, kBold, 8);

  // The ball and its three motion streaks, drawn in source pixels and fitted like the name.
  const Vec ballCentre{187, 64.5};
  const double ballRadius = 15.5;
  Shape ball = Circle(ballCentre, ballRadius);
  Append(ball, Streak(98, 166, 55.5, 3.5, 7.5));
  Append(ball, Streak(54, 167, 64.5, 4, 10));
  Append(ball, Streak(80, 166, 73.5, 3.5, 7.5));
  const Affine ballAt = FitMeasured(Bounds(ball), upperBox, [&](const Affine& t) {
    return LevelBox(RoundedField(Transform(ball, t), 1.2, 0.0, 8), 0.0);
  });
  const Grid ballField = RoundedField(Transform(ball, ballAt), 1.2, 0.0, 8);

  const Vec ballAtCentre = ballAt(ballCentre);
  const double ballAtRadius = ballRadius * ballAt.e;

  Field d(W, H, 1e6f);
  Merge(d, nameField);
  Merge(d, ballField);

  const std::vector<Rgb> rainbow = {Hex(0x8e2cff), Hex(0xff2448), Hex(0xff8a00), Hex(0xffe600),
                                    Hex(0x2fe05a), Hex(0x12d6c4), Hex(0x2a6cff)};
  const Rgb outline = Hex(0xd8001c);
  const Rgb white{1, 1, 1};
  constexpr double kLine = 2.2;  // outline width
  Canvas c(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const double dist = d.at(x, y);
      if (dist >= 1) continue;
      const double px = x + 0.5, py = y + 0.5;
      Rgb fill = Gradient(rainbow, (px - 4) / 315);
      // A glossy upper half and a deeper foot in each line.
      const bool upper = py < 83;
      const double top = upper ? 49 : 83, bottom = upper ? 83 : 159;
      const double v = (py - top) / (bottom - top);
      fill = Mix(fill, white, 0.42 * (1 - Smooth(0.0, 0.5, v)));
      fill = Mix(fill, Rgb{0, 0, 0}, 0.22 * Smooth(0.55, 1.0, v));
      // A pale rim just inside the outline catches the light.
      fill = Mix(fill, white, 0.35 * Band(dist, -kLine - 1.6, -kLine - 0.6, 0.8) * (1 - v));
      // The ball is a sphere: lit from the upper left, shaded toward the lower right.
      const double bx = (px - ballAtCentre.x) / ballAtRadius, by = (py - ballAtCentre.y) / ballAtRadius;
      if (bx * bx + by * by < 1.2) {
        const double sx = bx + 0.38, sy = by + 0.42;
        fill = Mix(fill, Rgb{0.45, 0, 0.1}, 0.45 * Smooth(0.2, 1.1, 0.7 * bx + 0.7 * by));
        fill = Mix(fill, white, 0.9 * (1 - Smooth(0.0, 0.42, std::sqrt(sx * sx + sy * sy))));
      }
      const double rim = Smooth(-kLine - 0.6, -kLine + 0.6, dist);
      const Rgb col = Mix(fill, outline, rim);
      c.Over(x, y, col, Clamp01(0.5 - dist / 2));
    }
  const Picture pic = ToPicture(c, Store::Straight);
  Expect("titulo opaque", AlphaExtent(pic, 128), 4, 49, 318, 158);
  Expect("titulo visible", AlphaExtent(pic, 1), 3, 48, 319, 159);
  const PixelExtent upper = AlphaExtent(pic, 128, 0, 0, W - 1, 82);
  Expect("titulo upper line", upper, 54, 49, 202, upper.r1);
  if (upper.r1 < 78) Fail("titulo: the upper line ends too high");
  Save(outDir, "gfx2/titulo.png", pic);
}

// ---------------------------------------------------------------------------------------------
// Caption banners: square letters whose strokes are thin at the top and heavy at the foot, each
// text with its own rainbow.

namespace {

struct Text {
  std::u32string words;
  Box box;                  // opaque pixels
  std::vector<Rgb> colours; // left-to-right gradient
  bool capsOnly = false;    // no descenders: the box ends at the baseline
  double sheen = 0.25;      // white mixed in at the top
  double gap = 1.55;        // between letters, in grid units
};

struct Placed {
  std::vector<Segment> segs;
  double top, bottom;  // rows over which the weight grows
  double thin, heavy;  // half-widths at top and bottom
};

double Weight(const Placed& p, double y) {
  const double t = Clamp01((y - p.top) / (p.bottom - p.top));
  return p.thin + (p.heavy - p.thin) * t;
}

double CaptionDistance(const Placed& p, Vec q) { return BoxDistance(p.segs, q) - Weight(p, q.y); }

Placed PlaceCaption(const Text& t, double thin, double heavy) {
  const std::vector<Segment> units = LayoutStrokes(t.words, t.gap, 2.6);
  Box src = Bounds(units);
  src.y0 = 0;
  src.y1 = t.capsOnly ? 6 : 8;
  // Weights are given per unit of the letter grid.
  const double unit = t.box.h() / (src.y1 + 0.6);
  Placed p{{}, t.box.y0, t.box.y1, thin * unit, heavy * unit};
  const Affine at = FitMeasured(src, t.box, [&](const Affine& a) {
    Placed q = p;
    q.segs = Transform(units, a);
    const Box region{t.box.x0 - 8, t.box.y0 - 8, t.box.x1 + 8, t.box.y1 + 8};
    return SampledLevelBox([&](Vec v) { return CaptionDistance(q, v); }, region, 0.0, 4);
  });
  p.segs = Transform(units, at);
  return p;
}

void DrawCaption(Canvas& c, const Text& t, double thin, double heavy) {
  const Placed p = PlaceCaption(t, thin, heavy);
  const int x0 = std::max(0, static_cast<int>(t.box.x0) - 4), x1 = std::min(c.w, static_cast<int>(t.box.x1) + 4);
  const int y0 = std::max(0, static_cast<int>(t.box.y0) - 4), y1 = std::min(c.h, static_cast<int>(t.box.y1) + 4);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Vec q{x + 0.5, y + 0.5};
      const double dist = CaptionDistance(p, q);
      if (dist >= 1) continue;
      Rgb col = Gradient(t.colours, (q.x - t.box.x0) / t.box.w());
      // Lighter toward the thin tops (the red exit caption stays pure red).
      col = Mix(col, Rgb{1, 1, 1}, t.sheen * (1 - Clamp01((q.y - t.box.y0) / t.box.h())));
      c.Over(x, y, col, Clamp01(0.5 - dist / 2));
    }
}

}  // namespace

void MakeCaptions(const std::string& outDir) {
  const std::vector<Rgb> rainbow = {Hex(0x9a3cff), Hex(0xff8c1a), Hex(0xffe21a), Hex(0x3ae05a), Hex(0x2f7bff)};
  const std::vector<Rgb> warm = {Hex(0xff8c1a), Hex(0xffe21a), Hex(0x3ae05a), Hex(0x2f7bff)};
  const std::vector<Rgb> violet = {Hex(0xa040ff), Hex(0xa040ff)};
  const std::vector<Rgb> red = {Hex(0xff0000), Hex(0xff0000)};
  constexpr double kThin = 0.15, kHeavy = 0.56;

  struct Banner {
    const char* file;
    std::vector<Text> texts;
    double thin, heavy;
    int c0, r0, c1, r1;
  };
  const std::vector<Banner> banners = {
      {"gfx/for1player.png",
       {{U"PLAYER 1", PixelBox(61, 18, 212, 42), rainbow, true},
        {U"Cursor keys or Joystick 1.", PixelBox(249, 24, 557, 45), rainbow}},
       kThin, kHeavy, 61, 18, 557, 45},
      {"gfx/for2players.png",
       {{U"PLAYER 1", PixelBox(61, 2, 212, 26), rainbow, true},
        {U"a,q keys or Joystick 1.", PixelBox(247, 8, 512, 29), rainbow},
        {U"PLAYER 2", PixelBox(61, 36, 223, 60), rainbow, true},
        {U"Cursor keys or Joystick 2.", PixelBox(252, 42, 567, 63), rainbow}},
       kThin, kHeavy, 61, 2, 567, 63},
      {"gfx/forescape.png",
       {{U"ESC", PixelBox(73, 20, 115, 37), violet, true, 0.25, 2.4},
        {U"or Joystick Button 2 left the match.", PixelBox(140, 20, 564, 42), warm}},
       kThin, kHeavy, 73, 20, 564, 42},
      {"gfx/forsystem.png", {{U"Go to system.", PixelBox(190, 13, 457, 50), red, false, 0.0}}, 0.17, 0.66, 190, 13, 457, 50},
  };
  for (const Banner& b : banners) {
    Canvas c(640, 64);
    for (const Text& t : b.texts) DrawCaption(c, t, b.thin, b.heavy);
    const Picture pic = ToPicture(c, Store::Straight);
    Expect(std::string(b.file) + " opaque", AlphaExtent(pic, 128), b.c0, b.r0, b.c1, b.r1);
    for (const Text& t : b.texts) {
      const int c0 = static_cast<int>(t.box.x0), c1 = static_cast<int>(t.box.x1) - 1;
      const int r0 = static_cast<int>(t.box.y0), r1 = static_cast<int>(t.box.y1) - 1;
      Expect(std::string(b.file) + " text", AlphaExtent(pic, 128, c0 - 3, r0 - 1, c1 + 3, r1 + 1 < 64 ? r1 + 1 : 63),
             c0, r0, c1, r1);
    }
    Save(outDir, b.file, pic);
  }
}

}  // namespace assetgen::lettering
