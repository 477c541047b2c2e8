// The winner plaque, the side labels over the field and the two gold banners.
#include <algorithm>
#include <cmath>

#include "lettering_draw.h"
#include "lettering_fit.h"
#include "lettering_parts.h"

namespace assetgen::lettering {

namespace {

// A neon tube along blocky strokes: a light core, the tube's colour, a dark edge and a halo that
// fades out before the picture's border.
struct Tube {
  double half;       // half-width of the tube (pixels)
  double haloReach;  // how far the halo reaches past the tube
  double haloAlpha;
  Rgb core, body, edge, halo;
};

double TubeAlpha(const Tube& t, double ds) { return Clamp01(t.half + 0.5 - ds); }

double HaloAlpha(const Tube& t, double ds) {
  const double g = ds - t.half;
  if (g <= 0) return t.haloAlpha;
  const double u = Clamp01(1 - g / t.haloReach);
  return t.haloAlpha * u * u;
}

// The distance from the centre lines at which the combined alpha turns opaque.
double OpaqueRadius(const Tube& t) {
  return Crossing([&](double ds) { return 1 - (1 - TubeAlpha(t, ds)) * (1 - HaloAlpha(t, ds)); }, 127.5 / 255,
                  0.0, t.half + t.haloReach);
}

Rgb TubeColour(const Tube& t, double ds) {
  const double u = Clamp01(ds / (t.half + 0.5));
  if (u < 0.55) return Mix(t.core, t.body, Smooth(0.0, 0.55, u));
  return Mix(t.body, t.edge, Smooth(0.6, 1.0, u));
}

// Draws strokes (pixel coordinates) as a tube into the canvas; the halo fades out over `border`
// pixels before the picture's edge.
void DrawTube(Canvas& c, const std::vector<Segment>& segs, const Tube& t, double border) {
  const Field d = StrokeField(segs, c.w, c.h, t.half + t.haloReach + 1);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const double ds = d.at(x, y);
      if (ds > t.half + t.haloReach + 1) continue;
      const double edge = std::min(std::min(x + 0.5, c.w - x - 0.5), std::min(y + 0.5, c.h - y - 0.5));
      c.Over(x, y, t.halo, HaloAlpha(t, ds) * Clamp01(edge / border));
      c.Over(x, y, TubeColour(t, ds), TubeAlpha(t, ds));
    }
}

// Fits a word of the stroke alphabet so that its opaque pixels fill `box`; `top` and `bottom` are
// the unit rows that land on the box's top and bottom. The tube is opaque to `r` from its centre
// lines; slanted strokes reach further at their square ends, so the fit is measured.
std::vector<Segment> FitWord(const std::u32string& word, const Box& box, double top, double bottom, double r,
                             double gap) {
  const std::vector<Segment> units = LayoutStrokes(word, gap, 2 * gap);
  Box src = Bounds(units);
  src.y0 = top;
  src.y1 = bottom;
  const Box inner{box.x0 + r, box.y0 + r, box.x1 - r, box.y1 - r};
  const Affine at = FitMeasured(src, box, [&](const Affine& t) {
    const std::vector<Segment> segs = Transform(units, t);
    const Box region{box.x0 - 2 * r - 4, box.y0 - 2 * r - 4, box.x1 + 2 * r + 4, box.y1 + 2 * r + 4};
    return SampledLevelBox([&](Vec v) { return BoxDistance(segs, v); }, region, r, 4);
  });
  (void)inner;
  return Transform(units, at);
}

PixelExtent Opaque(const Picture& p) { return AlphaExtent(p, 128); }

// ---------------------------------------------------------------------------------------------

void Winner(const std::string& outDir) {
  constexpr int W = 160, H = 110;
  const Tube tube{3.4, 6.0, 0.42, Hex(0xffd66e), Hex(0xffa000), Hex(0xf03200), Hex(0xff3000)};
  const double r = OpaqueRadius(tube);
  // "You" spans the plaque; "Win" takes the same letter width, centred under it.
  constexpr double kGap = 1.3;
  const std::vector<Segment> you = FitWord(U"You", PixelBox(27, 4, 134, 51), 0, 6, r, kGap);
  const Box youUnits = Bounds(LayoutStrokes(U"You", kGap, 2 * kGap));
  const double unitX = (Bounds(you).w()) / youUnits.w();
  const std::vector<Segment> winUnits = LayoutStrokes(U"Win", kGap, 2 * kGap);
  const Box wu = Bounds(winUnits);
  const double width = wu.w() * unitX;
  Box winBox = PixelBox(0, 57, 0, 104);
  winBox.x0 = 80.5 - width / 2 - r;
  winBox.x1 = 80.5 + width / 2 + r;
  const std::vector<Segment> win = FitWord(U"Win", winBox, 0, 6, r, kGap);

  Canvas c(W, H);
  std::vector<Segment> all = you;
  all.insert(all.end(), win.begin(), win.end());
  DrawTube(c, all, tube, 3.5);
  const Picture pic = ToPicture(c, Store::Dimmed, 1.75);
  Expect("youwinr opaque", Opaque(pic), 27, 4, 134, 104);
  Expect("youwinr You", AlphaExtent(pic, 128, 0, 0, W - 1, 54), 27, 4, 134, 51);
  const PixelExtent w = AlphaExtent(pic, 128, 0, 54, W - 1, H - 1);
  Expect("youwinr Win", w, w.c0, 57, w.c1, 104);
  Save(outDir, "gfx2/youwinr.png", pic);
}

void SideLabels(const std::string& outDir) {
  constexpr int W = 349, H = 86;
  const Tube green{4.1, 7.0, 0.4, Hex(0xe0ffd8), Hex(0x2ee64a), Hex(0x0a9a24), Hex(0x18c83c)};
  const Tube magenta{4.1, 7.0, 0.4, Hex(0xffd2f4), Hex(0xe632c8), Hex(0x9a1090), Hex(0xd228b4)};
  struct Label {
    const char* file;
    std::u32string word;
    const Tube* tube;
    int c0, c1;
  };
  for (const Label& l : {Label{"gfx2/ledplayer1.png", U"Player 1", &green, 43, 306},
                         Label{"gfx2/ledplayer2.png", U"Player 2", &magenta, 32, 317},
                         Label{"gfx2/ledcomputer.png", U"Computer", &magenta, 13, 336}}) {
    const double r = OpaqueRadius(*l.tube);
    Canvas c(W, H);
    DrawTube(c, FitWord(l.word, PixelBox(l.c0, 10, l.c1, 82), 0, 8, r, 2.3), *l.tube, 3.0);
    const Picture pic = ToPicture(c, Store::Dimmed, 1.75);
    Expect(std::string(l.file) + " opaque", Opaque(pic), l.c0, 10, l.c1, 82);
    Save(outDir, l.file, pic);
  }
}

// Gold serif lettering with a dark rim and a warm glow.
void Banners(const std::string& outDir) {
  constexpr int W = 438, H = 45;
  struct Banner {
    const char* file;
    std::u32string text;
    double stretch;  // horizontal, before the fit
    int c0, r0, c1, r1;
  };
  for (const Banner& b : {Banner{"gfx2/brantomex.png", U"Brantomex", 1.85, 9, 12, 428, 36},
                          Banner{"gfx2/kivarlumosinegames.png", U"Kivar Lumosine games", 1.0, 27, 13, 410, 41}}) {
    const std::vector<Shape> glyphs = LayoutLine(Serif(), b.text);
    // Space the letters out to fill the line, at the given stretch of each letter.
    const Box plain = Bounds([&] {
      Shape s;
      for (const Shape& g : glyphs) Append(s, g);
      return s;
    }());
    const Box box = PixelBox(b.c0, b.r0, b.c1, b.r1);
    const double scale = box.h() / plain.h();
    const double extra = std::max(170.0, (box.w() / scale / b.stretch - plain.w()) / (b.text.size() - 1));
    Shape s;
    {
      const std::vector<Shape> spaced = LayoutLine(Serif(), b.text, extra);
      for (const Shape& g : spaced) Append(s, g);
    }
    Affine stretch;
    stretch.a = b.stretch;
    s = Transform(s, stretch);
    auto glowAt = [](double dist) {
      const double g = Clamp01(1 - std::max(0.0, dist) / 5.0);
      return 0.14 * g * g;
    };
    const double opaqueAt = Crossing(
        [&](double dist) { return 1 - (1 - Clamp01(0.5 - dist)) * (1 - glowAt(dist)); }, 127.5 / 255, -1.0, 3.0);
    const Affine at = FitMeasured(Bounds(s), box, [&](const Affine& t) {
      return LevelBox(ShapeField(Transform(s, t), 6), opaqueAt);
    });
    Field d(W, H, 1e6f);
    Merge(d, ShapeField(Transform(s, at), 8));

    const std::vector<Rgb> gold = {Hex(0xfff0a0), Hex(0xffe060), Hex(0xffbc10), Hex(0xe09000)};
    const Rgb rim = Hex(0x6e3200), glow = Hex(0xffb020);
    Canvas c(W, H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const double dist = d.at(x, y);
        if (dist > 6) continue;
        const double edge = std::min(std::min(x + 0.5, W - x - 0.5), std::min(y + 0.5, H - y - 0.5));
        c.Over(x, y, glow, glowAt(dist) * Clamp01(edge / 3));
        const double v = (y + 0.5 - box.y0) / (b.r1 + 1 - box.y0);
        Rgb col = Gradient(gold, v);
        col = Mix(col, rim, 0.85 * Smooth(-1.3, -0.2, dist));
        c.Over(x, y, col, Clamp01(0.5 - dist));
      }
    const Picture pic = ToPicture(c, Store::Dimmed, 1.75);
    Expect(std::string(b.file) + " opaque", Opaque(pic), b.c0, b.r0, b.c1, b.r1);
    Save(outDir, b.file, pic);
  }
}

}  // namespace

void MakeLabels(const std::string& outDir) {
  Winner(outDir);
  SideLabels(outDir);
  Banners(outDir);
}

}  // namespace assetgen::lettering
