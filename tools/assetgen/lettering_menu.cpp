// The menu options, each an unlit picture (a white neon tube) and a lit twin of the same shape in
// red or green: the main menu's framed labels, the match lengths and the back / continue words.
#include <algorithm>
#include <cmath>
#include <functional>

#include "lettering_draw.h"
#include "lettering_fit.h"
#include "lettering_parts.h"

namespace assetgen::lettering {

namespace {

struct Palette {
  Rgb core, mid, edge, haze;
};
const Palette kWhite{Hex(0xffffff), Hex(0xd2d4de), Hex(0x7c7e8c), Hex(0x9a9cb0)};
const Palette kRed{Hex(0xff6a5a), Hex(0xe61414), Hex(0x7a0000), Hex(0xb40a0a)};
const Palette kGreen{Hex(0xb4ffa0), Hex(0x28dc3c), Hex(0x006e14), Hex(0x14a028)};

// Colour across a tube: u is 0 on its centre line and 1 on its edge.
Rgb Across(const Palette& p, double u) {
  u = Clamp01(u);
  return u < 0.45 ? Mix(p.core, p.mid, u / 0.45) : Mix(p.mid, p.edge, (u - 0.45) / 0.55);
}

// One picture as layers of (alpha, colour-under-a-palette) per pixel, so that the unlit and the
// lit twin share the alpha exactly.
struct Paint {
  double alpha;
  double u;        // position across the tube, for the colour
  double haze;     // 1: the colour is the palette's haze
};
using Painter = std::function<void(int x, int y, std::vector<Paint>& out)>;

Picture Render(int w, int h, const Painter& paint, const Palette& palette) {
  Canvas c(w, h);
  std::vector<Paint> layers;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      layers.clear();
      paint(x, y, layers);
      for (const Paint& p : layers) c.Over(x, y, p.haze > 0 ? palette.haze : Across(palette, p.u), p.alpha);
    }
  return ToPicture(c, Store::Dimmed, 1.75);
}

// A rounded rectangle frame tube: outer edge on `outer`, `thick` pixels wide.
double RoundBox(double px, double py, const Box& b, double radius) {
  const double cx = 0.5 * (b.x0 + b.x1), cy = 0.5 * (b.y0 + b.y1);
  const double qx = std::fabs(px - cx) - (0.5 * b.w() - radius), qy = std::fabs(py - cy) - (0.5 * b.h() - radius);
  const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
}

void Frame(double px, double py, const Box& outer, double radius, double thick, std::vector<Paint>& out) {
  const double depth = -RoundBox(px, py, outer, radius);
  if (depth < -0.5) return;
  // A faint glow inside the frame, then the tube itself.
  const double inner = depth - thick;
  if (inner > 0 && inner < 6) {
    const double t = 1 - inner / 6;
    out.push_back({0.22 * t * t, 0, 1});
  }
  const double a = std::min(Clamp01(0.5 + depth), Clamp01(0.5 + thick - depth));
  if (a > 0) out.push_back({a, std::fabs(depth - 0.5 * thick) / (0.5 * thick), 0});
}

// Outlined lettering: a thin tube along the letters' edge and a faint fill inside.
struct Outlined {
  Field d;
  double line;  // tube width
};

void OutlinePaint(const Outlined& o, int x, int y, std::vector<Paint>& out) {
  const double dist = o.d.at(x, y);
  if (dist > 3) return;
  const double half = 0.5 * o.line;
  if (dist < -half) out.push_back({0.2 * Smooth(-half + 0.3, -half - 0.8, dist), 0, 1});
  const double a = Clamp01(half + 0.5 - std::fabs(dist));
  if (a > 0) out.push_back({a, std::fabs(dist) / (half + 0.5), 0});
}

Field TextField(int w, int h, const Shape& shape) {
  Field f(w, h, 1e6f);
  Merge(f, ShapeField(shape, 6));
  return f;
}

Shape Union(const std::vector<Shape>& glyphs) {
  Shape all;
  for (const Shape& g : glyphs) Append(all, g);
  return all;
}

Shape Ring(Vec c, double r) { return Circle(c, r, 96); }

// Places a line of text (font units) with its capital line at `top`, centred on column `cx`;
// `scale` pixels per font unit.
Shape PlaceLine(const std::u32string& text, double cx, double top, double scale) {
  const Shape s = Union(LayoutLine(Sans(), text));
  const Box b = Bounds(s);
  Affine t;
  t.a = t.e = scale;
  t.c = cx - scale * 0.5 * (b.x0 + b.x1);
  t.f = top + scale * 1493;  // the capital line of DejaVu Sans Bold
  return Transform(s, t);
}

void Write(const std::string& outDir, const char* off, const char* on, int w, int h, const Painter& paint,
           const Palette& lit) {
  const Picture a = Render(w, h, paint, kWhite), b = Render(w, h, paint, lit);
  Save(outDir, off, a);
  Save(outDir, on, b);
}

// ---------------------------------------------------------------------------------------------

void MainMenu(const std::string& outDir) {
  constexpr int W = 160, H = 80;
  const Box outer = PixelBox(1, 1, 157, 78);
  const double scale = 128.0 / 9963;  // "2Players" fills the frame's width
  struct Option {
    const char* off;
    const char* on;
    Shape shape;
  };
  std::vector<Option> options;
  {
    Shape s = PlaceLine(U"1Player", 79.5, 34, scale);
    Append(s, Ring({79.5, 22}, 6.5));
    options.push_back({"gfx/poneplayeroff.png", "gfx/poneplayeron.png", s});
  }
  {
    Shape s = PlaceLine(U"2Players", 79.5, 34, scale);
    Append(s, Ring({70, 22}, 6.5));
    Append(s, Ring({89, 22}, 6.5));
    options.push_back({"gfx/ptwoplayeroff.png", "gfx/ptwoplayeron.png", s});
  }
  {
    Shape s = PlaceLine(U"Exit", 79.5, 16, scale * 1.02);
    Append(s, PlaceLine(U"Game", 79.5, 43, scale * 1.02));
    options.push_back({"gfx/exitoff.png", "gfx/exiton.png", s});
  }
  for (const Option& o : options) {
    const Outlined text{TextField(W, H, o.shape), 1.7};
    const Painter paint = [&](int x, int y, std::vector<Paint>& out) {
      Frame(x + 0.5, y + 0.5, outer, 11, 8, out);
      OutlinePaint(text, x, y, out);
    };
    Write(outDir, o.off, o.on, W, H, paint, kRed);
    const Picture check = Render(W, H, paint, kWhite);
    Expect(std::string(o.off) + " opaque", AlphaExtent(check, 128), 1, 1, 157, 78);
  }
}

void MatchLengths(const std::string& outDir) {
  constexpr int W = 80, H = 80;
  const Box outer = PixelBox(4, 4, 75, 75);
  struct Option {
    const char* off;
    const char* on;
    std::u32string text;
    double height;  // ink height in pixels
  };
  const std::vector<Option> options = {
      {"gfx/psieteoff.png", "gfx/psieteon.png", U"7", 34},
      {"gfx/pquinceoff.png", "gfx/pquinceon.png", U"15", 34},
      {"gfx/pveintiunooff.png", "gfx/pveintiunoon.png", U"21", 34},
      {"gfx/pinfinitooff.png", "gfx/pinfinitoon.png", U"\u221e", 22},
  };
  for (const Option& o : options) {
    Shape s = Union(LayoutLine(Sans(), o.text, 120));
    // Slanted to the right.
    Affine slant;
    slant.b = -0.2;
    s = Transform(s, slant);
    const Box b = Bounds(s);
    const double scale = o.height / b.h();
    const double width = std::min(b.w() * scale, 46.0);
    Affine t = FitBox(b, Box{40 - width / 2, 40 - o.height / 2, 40 + width / 2, 40 + o.height / 2});
    const Outlined text{TextField(W, H, Transform(s, t)), 1.8};
    const Painter paint = [&](int x, int y, std::vector<Paint>& out) {
      Frame(x + 0.5, y + 0.5, outer, 12, 7, out);
      OutlinePaint(text, x, y, out);
    };
    Write(outDir, o.off, o.on, W, H, paint, kGreen);
    const Picture check = Render(W, H, paint, kWhite);
    Expect(std::string(o.off) + " opaque", AlphaExtent(check, 128), 4, 4, 75, 75);
  }
}

void Words(const std::string& outDir) {
  constexpr int W = 160, H = 24;
  constexpr double kHalf = 1.1;  // tube half-width
  struct Option {
    const char* off;
    const char* on;
    std::u32string text;
  };
  const std::vector<Option> options = {
      {"gfx/back.png", "gfx/backon.png", U"Back To Menu"},
      {"gfx/continueoff.png", "gfx/continue.png", U"Continue Game"},
  };
  for (const Option& o : options) {
    const std::vector<Segment> units = Segmented(LayoutStrokes(o.text, 1.8, 3.0), 0.5);
    Box src = Bounds(units);
    src.y0 = 0;
    src.y1 = 6;
    // Opaque rows 3 to 19: the tube's opaque edge lies half a width out from its centre line.
    const double unitY = (17 - 2 * kHalf) / 6;
    const double width = src.w() * unitY;
    const std::vector<Segment> segs =
        Transform(units, FitBox(src, Box{80 - width / 2, 3 + kHalf, 80 + width / 2, 20 - kHalf}));
    const Field d = StrokeField(segs, W, H, 6);
    const Painter paint = [&](int x, int y, std::vector<Paint>& out) {
      const double dist = d.at(x, y);
      if (dist > 3.5) return;
      const double glow = Clamp01(1 - (dist - kHalf) / 2.5);
      if (dist > kHalf) out.push_back({0.18 * glow * glow, 0, 1});
      const double a = Clamp01(kHalf + 0.5 - dist);
      if (a > 0) out.push_back({a, dist / (kHalf + 0.5), 0});
    };
    Write(outDir, o.off, o.on, W, H, paint, kRed);
    const Picture check = Render(W, H, paint, kWhite);
    const PixelExtent e = AlphaExtent(check, 128);
    Expect(std::string(o.off) + " opaque rows", e, e.c0, 3, e.c1, 19);
  }
}

}  // namespace

void MakeOptions(const std::string& outDir) {
  MainMenu(outDir);
  MatchLengths(outDir);
  Words(outDir);
}

}  // namespace assetgen::lettering
