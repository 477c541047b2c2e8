// The three layers of the maker's logo shown by the intro: neon-tube letters over black, each
// layer a full-screen picture whose halo fades to black with its alpha.
#include <algorithm>
#include <cmath>

#include "lettering_draw.h"
#include "lettering_fit.h"
#include "lettering_parts.h"

namespace assetgen::lettering {

namespace {

constexpr int W = 640, H = 480;

struct NeonStyle {
  double round, bold;          // letter body: corners rounded, strokes fattened (pixels)
  double tubeIn, tubeOut;      // the bright tube spans these depths (negative: inside)
  double lineIn, lineOut;      // the thin second line, if lineIn < lineOut
  double lineAlpha;
  double interiorFrom;         // the translucent body starts at this depth
  double interiorLo, interiorHi;  // its alpha, from the top of a line of letters to the foot
  double glowAlpha, glowWidth;    // the bright near halo
  double hazeAlpha;               // the faint wide halo, reaching `reach` past the opaque edge
  double reach;
  Rgb core, edge, body, halo;
};

struct Profile {
  double tube, line, interior, glow, haze;
};

Profile ProfileAt(const NeonStyle& s, double d, double hazeRadius, double interiorAlpha) {
  Profile p{};
  p.tube = Band(d, s.tubeIn, s.tubeOut, 0.9);
  p.line = s.lineIn < s.lineOut ? s.lineAlpha * Band(d, s.lineIn, s.lineOut, 0.6) : 0;
  p.interior = interiorAlpha * Smooth(s.interiorFrom + 0.6, s.interiorFrom - 0.6, d);
  const double g = d - s.tubeOut;
  const double u = g <= 0 ? 1 : Clamp01(1 - g / s.glowWidth);
  p.glow = s.glowAlpha * u * u * u;
  p.haze = d < 0 ? s.hazeAlpha : (d < hazeRadius ? s.hazeAlpha * (1 - d / hazeRadius) : 0);
  return p;
}

double OutsideAlpha(const NeonStyle& s, double d, double hazeRadius) {
  const Profile p = ProfileAt(s, d, hazeRadius, 0);
  return 1 - (1 - p.tube) * (1 - p.glow) * (1 - p.haze);
}

// The depth at which the letters turn opaque, and the haze radius that makes the halo end
// `reach` pixels further out.
void Levels(const NeonStyle& s, double& opaqueAt, double& hazeRadius) {
  hazeRadius = s.reach + 2;
  for (int i = 0; i < 60; ++i) {
    opaqueAt = Crossing([&](double d) { return OutsideAlpha(s, d, hazeRadius); }, 127.5 / 255, s.tubeIn, 4.0);
    const double visibleAt =
        Crossing([&](double d) { return OutsideAlpha(s, d, hazeRadius); }, 0.5 / 255, opaqueAt, 40.0);
    hazeRadius += (s.reach - (visibleAt - opaqueAt)) * 0.8;
  }
}

Grid BodyField(const Shape& pixels, const NeonStyle& s) {
  Grid g = ShapeField(pixels, 16);
  Threshold(g, -s.round);
  SignedDistance(g);
  Threshold(g, s.round + s.bold);
  SignedDistance(g);
  return g;
}

Shape Union(const std::vector<Shape>& glyphs) {
  Shape all;
  for (const Shape& g : glyphs) Append(all, g);
  return all;
}

// Places `shape` (font units) so that its opaque edge fills `box`, and merges its field.
void PlaceGroup(Field& field, const Shape& shape, const Box& box, const NeonStyle& s, double opaqueAt) {
  const Affine at = FitMeasured(Bounds(shape), box, [&](const Affine& t) {
    return LevelBox(BodyField(Transform(shape, t), s), opaqueAt);
  });
  Merge(field, BodyField(Transform(shape, at), s));
}

// Stretches a glyph (font units, y down) so that its ink runs from `top` to `bottom`.
Shape Stretch(const Shape& glyph, double top, double bottom) {
  const Box b = Bounds(glyph);
  Affine t;
  t.e = (bottom - top) / b.h();
  t.f = top - t.e * b.y0;
  return Transform(glyph, t);
}

struct Lines {
  double top, bottom;  // rows over which the interior alpha grows
};

Picture Render(const Field& d, const NeonStyle& s, double hazeRadius, const Box& visible, const Lines& rows) {
  Canvas c(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (x < visible.x0 || x >= visible.x1 || y < visible.y0 || y >= visible.y1) continue;
      const double dist = d.at(x, y);
      if (dist > 40) continue;
      const double v = Clamp01((y + 0.5 - rows.top) / (rows.bottom - rows.top));
      const Profile p = ProfileAt(s, dist, hazeRadius, s.interiorLo + (s.interiorHi - s.interiorLo) * v);
      c.Over(x, y, s.halo, p.haze);
      c.Over(x, y, Mix(s.halo, s.edge, 0.5), p.glow);
      c.Over(x, y, s.body, p.interior);
      c.Over(x, y, Mix(s.core, s.edge, 0.35), p.line);
      // Across the tube the colour runs from the edge colour to the core and back.
      const double mid = 0.5 * (s.tubeIn + s.tubeOut), half = 0.5 * (s.tubeOut - s.tubeIn) + 0.6;
      const double across = Clamp01(std::fabs(dist - mid) / half);
      c.Over(x, y, Mix(s.core, s.edge, across * across), p.tube);
    }
  return ToPicture(c, Store::Dimmed, 1.75);
}

void Check(const std::string& name, const Picture& pic, int vc0, int vr0, int vc1, int vr1, int oc0, int or0,
           int oc1, int or1) {
  Expect(name + " visible", AlphaExtent(pic, 1), vc0, vr0, vc1, vr1);
  Expect(name + " opaque", AlphaExtent(pic, 128), oc0, or0, oc1, or1);
}

}  // namespace

void MakeIntro(const std::string& outDir) {
  const Font& font = Sans();

  // First word: cyan.
  NeonStyle kivar{};
  kivar.round = 2.6;
  kivar.bold = 2.6;
  kivar.tubeIn = -3.3;
  kivar.tubeOut = -0.9;
  kivar.lineIn = -6.0;
  kivar.lineOut = -5.3;
  kivar.lineAlpha = 0.85;
  kivar.interiorFrom = -4.4;
  kivar.interiorLo = 0.24;
  kivar.interiorHi = 0.45;
  kivar.glowAlpha = 0.5;
  kivar.glowWidth = 5.5;
  kivar.hazeAlpha = 0.2;
  kivar.reach = 10.0;
  kivar.core = Hex(0x00ffff);
  kivar.edge = Hex(0x00a0ff);
  kivar.body = Hex(0x00c8ff);
  kivar.halo = Hex(0x00c0ff);

  // Second word: pink cores deepening to magenta.
  NeonStyle lumosine = kivar;
  lumosine.interiorLo = 0.28;
  lumosine.interiorHi = 0.6;
  lumosine.reach = 9.0;
  lumosine.core = Hex(0xffb9ff);
  lumosine.edge = Hex(0xd24ed2);
  lumosine.body = Hex(0xe650e6);
  lumosine.halo = Hex(0xff64ff);

  // The word games: aqua, a single tube.
  NeonStyle games = kivar;
  games.round = 1.6;
  games.bold = 1.2;
  games.tubeIn = -2.2;
  games.tubeOut = -0.8;
  games.lineIn = 0;
  games.lineOut = 0;
  games.interiorFrom = -3.0;
  games.interiorLo = 0.24;
  games.interiorHi = 0.34;
  games.reach = 9.0;
  games.core = Hex(0x00ffdc);
  games.edge = Hex(0x00dcb0);
  games.body = Hex(0x00e6c0);
  games.halo = Hex(0x00ffd8);

  {
    double opaqueAt, hazeRadius;
    Levels(kivar, opaqueAt, hazeRadius);
    Field d(W, H, 1e6f);
    PlaceGroup(d, font.Glyph(U'K'), PixelBox(63, 179, 109, 238), kivar, opaqueAt);
    PlaceGroup(d, Union(LayoutLine(font, U"IVAR", -40)), PixelBox(111, 194, 262, 238), kivar, opaqueAt);
    const Picture pic = Render(d, kivar, hazeRadius, PixelBox(54, 169, 271, 247), {179, 239});
    Check("kivar", pic, 54, 169, 271, 247, 63, 179, 262, 238);
    Expect("kivar first letter", AlphaExtent(pic, 128, 0, 0, 110, H - 1), 63, 179, 109, 238);
    Expect("kivar small capitals", AlphaExtent(pic, 128, 110, 0, W - 1, H - 1), 111, 194, 262, 238);
    Save(outDir, "gfx2/kivar.png", pic);
  }
  {
    double opaqueAt, hazeRadius;
    Levels(lumosine, opaqueAt, hazeRadius);
    Field d(W, H, 1e6f);
    PlaceGroup(d, font.Glyph(U'L'), PixelBox(265, 178, 311, 238), lumosine, opaqueAt);
    // Round letters dip below the flat ones; their tops stay on the capital line.
    std::vector<Shape> caps = LayoutLine(font, U"UMOSINE", -60);
    const std::u32string word = U"UMOSINE";
    for (size_t i = 0; i < caps.size(); ++i)
      if (word[i] == U'U' || word[i] == U'O' || word[i] == U'S') caps[i] = Stretch(caps[i], -1493, 69);
    PlaceGroup(d, Union(caps), PixelBox(313, 194, 574, 240), lumosine, opaqueAt);
    const Picture pic = Render(d, lumosine, hazeRadius, PixelBox(257, 169, 583, 247), {178, 239});
    Check("lumosine", pic, 257, 169, 583, 247, 265, 178, 574, 240);
    Expect("lumosine first letter", AlphaExtent(pic, 128, 0, 0, 312, H - 1), 265, 178, 311, 238);
    Expect("lumosine small capitals", AlphaExtent(pic, 128, 312, 0, W - 1, H - 1), 313, 194, 574, 240);
    Save(outDir, "gfx2/lumosine.png", pic);
  }
  {
    double opaqueAt, hazeRadius;
    Levels(games, opaqueAt, hazeRadius);
    Field d(W, H, 1e6f);
    // The g's tail is drawn a little longer, so that the other letters stand on row 267.
    std::vector<Shape> word = LayoutLine(font, U"games", -30);
    for (Contour& c : word[0])
      for (Vec& p : c)
        if (p.y > 0) p.y *= 1.13;
    PlaceGroup(d, Union(word), PixelBox(434, 245, 574, 276), games, opaqueAt);
    const Picture pic = Render(d, games, hazeRadius, PixelBox(426, 236, 583, 285), {245, 268});
    Check("games", pic, 426, 236, 583, 285, 434, 245, 574, 276);
    Save(outDir, "gfx2/games.png", pic);
  }
}

}  // namespace assetgen::lettering
