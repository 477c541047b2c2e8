// The playing field's three neon lines and their glow.
#include <algorithm>
#include <cmath>
#include <vector>

#include "common.h"
#include "draw.h"
#include "shapes_parts.h"

namespace assetgen::shapes {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The glow is drawn on a larger canvas, so that lines running off the picture glow as if they
// went on beyond its edge.
constexpr int kPad = 48;

struct Line {
  Path path;
  double halfWidth;
  double topY, bottomY;  // for the centre line's shading from top to bottom
};

Line TopWall() {
  Line l;
  l.halfWidth = 4.0;
  l.path.MoveTo({9, -60});
  l.path.LineTo({9, 8});
  l.path.ArcTo({38, 8}, 29, M_PI, M_PI / 2, 48);
  l.path.LineTo({603, 37});
  l.path.ArcTo({603, 7}, 30, M_PI / 2, 0, 48);
  l.path.LineTo({633, -60});
  return l;
}

Line BottomWall() {
  Line l;
  l.halfWidth = 4.5;
  l.path.MoveTo({6.5, 540});
  l.path.LineTo({6.5, 475});
  l.path.ArcTo({40, 475}, 33.5, M_PI, 1.5 * M_PI, 48);
  l.path.LineTo({599, 441.5});
  l.path.ArcTo({599, 475}, 33.5, 1.5 * M_PI, 2 * M_PI, 48);
  l.path.LineTo({632.5, 540});
  return l;
}

Line CentreLine() {
  Line l;
  l.halfWidth = 4.0;
  l.topY = 37;
  l.bottomY = 441.5;
  l.path.MoveTo({320, 37});
  l.path.LineTo({320, 441.5});
  return l;
}

// Cross-section of a tube: pale core, saturated body, darker rim.
Rgb Tube(double t, Rgb core, Rgb body, Rgb rim) {
  const Ramp ramp{{{0.0, core}, {0.3, core}, {0.62, body}, {0.85, body}, {1.15, rim}}};
  return ramp.At(t);
}

const Rgb kLavender{232, 218, 255}, kBlue{60, 92, 255}, kDeepBlue{24, 40, 205};
const Rgb kPink{255, 220, 214}, kRedOrange{255, 78, 36}, kDeepRed{200, 30, 12};
const Rgb kViolet{165, 70, 240}, kVioletRim{105, 30, 190};

Rgb CentreCore(double v) { return Mix(kLavender, kPink, v); }
Rgb CentreBody(double v) {
  return v < 0.5 ? Mix(kBlue, kViolet, v * 2) : Mix(kViolet, kRedOrange, (v - 0.5) * 2);
}
Rgb CentreRim(double v) {
  return v < 0.5 ? Mix(kDeepBlue, kVioletRim, v * 2) : Mix(kVioletRim, kDeepRed, (v - 0.5) * 2);
}

// Draws one tube onto a canvas whose pixel (0, 0) lies at picture point (ox, oy).
void DrawTube(Canvas& c, const Line& line, int which, double ox, double oy) {
  const double edge = 1.4;  // width of the anti-aliased edge
  const double reach = line.halfWidth + edge;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const Vec2 p{x + 0.5 + ox, y + 0.5 + oy};
      if (which == 2 && (std::fabs(p.x - 320) > reach || p.y < line.topY - reach || p.y > line.bottomY + reach))
        continue;
      if (which == 0 && p.y > 45 + reach && (p.x > 45 && p.x < 595)) continue;
      if (which == 0 && p.y > 80) continue;
      if (which == 1 && p.y < 400) continue;
      const Path::Nearest n = line.path.Closest(p);
      if (n.distance > reach) continue;
      const double a = Clamp01(0.5 + (line.halfWidth - n.distance) / edge);
      const double t = n.distance / line.halfWidth;
      Rgb colour;
      if (which == 0) {
        colour = Tube(t, kLavender, kBlue, kDeepBlue);
      } else if (which == 1) {
        colour = Tube(t, kPink, kRedOrange, kDeepRed);
      } else {
        const double v = Clamp01((p.y - line.topY) / (line.bottomY - line.topY));
        colour = Tube(t, CentreCore(v), CentreBody(v), CentreRim(v));
      }
      c.Over(x, y, colour, a);
    }
  }
}

// Light of one line for its glow: the tube's body colour, brightened toward the given point.
Canvas GlowSource(const Line& line, int which) {
  Canvas c(kWidth + 2 * kPad, kHeight + 2 * kPad);
  const double reach = line.halfWidth + 1.4;
  const Rgb top{70, 110, 255}, bottom{255, 118, 40};
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const Vec2 p{x + 0.5 - kPad, y + 0.5 - kPad};
      if (which == 2 && std::fabs(p.x - 320) > reach) continue;
      if (which == 0 && p.y > 45 && p.x > 45 && p.x < 595) continue;
      if (which == 0 && p.y > 80) continue;
      if (which == 1 && p.y < 400) continue;
      const Path::Nearest n = line.path.Closest(p);
      if (n.distance > reach) continue;
      const double a = Clamp01(0.5 + (line.halfWidth - n.distance) / 1.4);
      Rgb colour;
      double boost = 1;
      if (which == 0) {
        colour = top;
        // The right-hand end of the top wall burns brightest where it leaves the picture.
        const Vec2 hot{633, 0};
        const double d = Length(p - hot);
        boost = 1 + 0.24 * std::exp(-d * d / (2 * 22.0 * 22.0));
      } else if (which == 1) {
        colour = bottom;
      } else {
        const double v = Clamp01((p.y - line.topY) / (line.bottomY - line.topY));
        const Rgb violetBlue{112, 92, 255}, magenta{232, 52, 222}, red{255, 52, 40};
        colour = v < 0.5 ? Mix(violetBlue, magenta, v * 2) : Mix(magenta, red, (v - 0.5) * 2);
      }
      c.Set(x, y, colour, a * boost);
    }
  }
  return c;
}

}  // namespace

void MakeField(const std::string& outDir) {
  const Line lines[3] = {TopWall(), BottomWall(), CentreLine()};

  Canvas field(kWidth, kHeight);
  DrawTube(field, lines[2], 2, 0, 0);  // the walls pass over the centre line's ends
  DrawTube(field, lines[0], 0, 0, 0);
  DrawTube(field, lines[1], 1, 0, 0);
  field.Clamp();
  WritePng(outDir + "/gfx2/campo.png", ToPicture(field, /*premultiplied=*/true));

  // Glow: each line blurred to about 23 px at half strength and brought to its own strength,
  // measured on a plain stretch of it; the three then overlap like light through haze.
  const double sigma = 23.0 / 2.3548;
  const double strength[3] = {170, 130, 134};
  const Vec2 probe[3] = {{170, 37}, {170, 441.5}, {320, 240}};
  Canvas glow(kWidth, kHeight);
  for (int i = 0; i < 3; ++i) {
    Canvas blurred = GaussianBlur(GlowSource(lines[i], i), sigma);
    const double measured = blurred.alpha(static_cast<int>(probe[i].x) + kPad, static_cast<int>(probe[i].y) + kPad);
    blurred.Scale(strength[i] / 255 / measured);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const double* s = blurred.at(x + kPad, y + kPad);
        double* d = glow.at(x, y);
        const double keep = 1 - std::min(1.0, s[3]);
        for (int c = 0; c < 4; ++c) d[c] = s[c] + d[c] * keep;
      }
    }
  }
  glow.Clamp();
  WritePng(outDir + "/gfx2/glowcampo.png", ToPicture(glow, /*premultiplied=*/true));
}

}  // namespace assetgen::shapes
