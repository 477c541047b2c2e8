// The expanding wave sheets (rings, their glows, the shine), the trail sphere and the glow of the
// READY / START cards.
#include <algorithm>
#include <cmath>
#include <vector>

#include "common.h"
#include "draw.h"
#include "shapes_parts.h"

namespace assetgen::shapes {

namespace {

constexpr int kCell = 100;
constexpr int kCells = 25;
constexpr double kCentre = 50.0;

// Grows evenly by 1.78 px a cell; the first ring sits a little wider than the line through the
// others would put it.
double RingRadius(int cell) { return cell == 0 ? 0.0 : (cell == 1 ? 2.8 : 0.94 + 1.78 * cell); }

// Width of the ring's opaque band, by cell: the line thickens as it grows, then thins out before
// it blurs away.
double RingBand(int cell) {
  static const std::vector<double> cells = {1, 5, 10, 15, 16, 17, 18, 19, 20};
  static const std::vector<double> widths = {1.5, 2.1, 2.6, 2.9, 2.7, 2.6, 2.6, 2.0, 1.8};
  return Interpolate(cells, widths, cell);
}

// Peak alphas (of 255) of the glow and the shine, by cell.
double GlowPeak(int cell) {
  static const std::vector<double> cells = {0, 1, 5, 10, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
  static const std::vector<double> peaks = {26, 67, 58, 68, 75, 76, 74, 68, 58, 46, 33, 21, 11, 0};
  return Interpolate(cells, peaks, cell);
}
double ShinePeak(int cell) {
  static const std::vector<double> cells = {0, 1, 5, 10, 15, 16, 17, 18, 19, 20, 21};
  static const std::vector<double> peaks = {15, 23, 22, 45, 61, 65, 61, 48, 26, 8, 0};
  return Interpolate(cells, peaks, cell);
}

// Keeps every layer inside its cell: a soft stop before the cell's edge.
double CellWindow(double rho) { return 1 - Smoothstep(46.0, 50.0, rho); }

// Alpha of the ring of one cell at distance rho from the centre (0..1).
double RingAlpha(int cell, double rho) {
  if (cell >= 24) return 0;
  if (cell == 0) return Clamp01(0.5 + (1.7 - rho) / 0.9);  // a dot about 3 px across
  const double r = RingRadius(cell);
  if (cell <= 20) {
    const double half = RingBand(cell) / 2;
    return Clamp01(0.5 + (half - std::fabs(rho - r)) / 0.9);
  }
  // The last cells: the line has blurred to about 8 px and fades.
  static const double kFade[3] = {86, 54, 28};
  const double sigma = 3.4;
  const double u = (rho - r) / sigma;
  return kFade[cell - 21] / 255 * std::exp(-0.5 * u * u) * CellWindow(rho);
}

// The green of the blue and red rings wanders along the line: 96 to 148, about 112 on average.
double RingGreen(int cell, double turns) {
  const int knots = std::max(5, static_cast<int>(std::lround(2 * M_PI * RingRadius(cell) / 5)));
  const double s = 0.5 + 0.5 * PeriodicNoise(turns, knots, 1000u + static_cast<std::uint32_t>(cell));
  return 96 + 52 * s * s;
}

struct Sheets {
  Canvas ring;  // alpha shared by the three colours, colour of the wandering green only
  Canvas glow;  // alpha shared by the three colours
  Canvas shine;
  std::vector<double> ringGreen;  // per pixel, 96..148 where the ring shows
  std::vector<double> glowGreen;  // per pixel, 0..1 of the glow's green tint
};

Sheets BuildSheets() {
  Sheets s{Canvas(kCell * 5, kCell * 5), Canvas(kCell * 5, kCell * 5), Canvas(kCell * 5, kCell * 5),
           std::vector<double>(kCell * kCell * kCells, 0.0), std::vector<double>(kCell * kCell * kCells, 0.0)};
  for (int cell = 0; cell < kCells; ++cell) {
    const int ox = kCell * (cell % 5);
    const int oy = kCell * (cell / 5);
    Canvas ring(kCell, kCell);   // alpha; green excess (0..1) in the red channel
    for (int y = 0; y < kCell; ++y) {
      for (int x = 0; x < kCell; ++x) {
        const double dx = x + 0.5 - kCentre;
        const double dy = y + 0.5 - kCentre;
        const double rho = std::sqrt(dx * dx + dy * dy);
        const double a = RingAlpha(cell, rho);
        if (a <= 0) continue;
        const double turns = std::atan2(dy, dx) / (2 * M_PI) + 0.5;
        const double g = RingGreen(cell, turns);
        double* p = ring.at(x, y);
        p[0] = a * (g - 96) / 52;
        p[3] = a;
        s.ringGreen[(static_cast<size_t>(cell) * kCell + y) * kCell + x] = g;
        s.ring.at(ox + x, oy + y)[3] = a;
      }
    }
    // Glow: the ring blurred into a halo, brought to this cell's peak.
    if (cell < 24) {
      Canvas halo = GaussianBlur(ring, 3.5);
      for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
          const double dx = x + 0.5 - kCentre;
          const double dy = y + 0.5 - kCentre;
          halo.at(x, y)[3] *= CellWindow(std::sqrt(dx * dx + dy * dy));
        }
      }
      const double gain = GlowPeak(cell) / 255 / MaxAlpha(halo);
      for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
          const double* h = halo.at(x, y);
          const double a = h[3] * gain;
          s.glow.at(ox + x, oy + y)[3] = a;
          const double tint = h[3] > 0 ? Clamp01(h[0] / h[3]) : 0;
          s.glowGreen[(static_cast<size_t>(cell) * kCell + y) * kCell + x] = tint;
        }
      }
    }
    // Shine: a faint grey ring about 4 px wide at half height on the same radius.
    const double peak = ShinePeak(cell) / 255;
    if (peak > 0) {
      const double r = RingRadius(cell);
      const double sigma = 4.0 / 2.3548;
      Canvas shine(kCell, kCell);
      for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
          const double dx = x + 0.5 - kCentre;
          const double dy = y + 0.5 - kCentre;
          const double rho = std::sqrt(dx * dx + dy * dy);
          const double u = (rho - r) / sigma;
          shine.Set(x, y, {200, 200, 200}, std::exp(-0.5 * u * u) * CellWindow(rho));
        }
      }
      shine.Scale(peak / MaxAlpha(shine));
      DrawOver(s.shine, shine, ox, oy);
    }
  }
  return s;
}

void WriteRing(const std::string& path, const Sheets& s, int which) {
  Canvas c(kCell * 5, kCell * 5);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const double a = s.ring.alpha(x, y);
      if (a <= 0) continue;
      const int cell = (y / kCell) * 5 + x / kCell;
      const double g = s.ringGreen[(static_cast<size_t>(cell) * kCell + y % kCell) * kCell + x % kCell];
      Rgb colour;
      if (which == 0) colour = {255, 97, 255};      // purple
      else if (which == 1) colour = {97, g, 255};   // blue
      else colour = {255, g, 97};                   // red
      c.Set(x, y, colour, a);
    }
  }
  WritePng(path, ToPicture(c, /*premultiplied=*/true));
}

void WriteGlow(const std::string& path, const Sheets& s, int which) {
  Canvas c(kCell * 5, kCell * 5);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const double a = s.glow.alpha(x, y);
      if (a <= 0) continue;
      const int cell = (y / kCell) * 5 + x / kCell;
      const double tint = s.glowGreen[(static_cast<size_t>(cell) * kCell + y % kCell) * kCell + x % kCell];
      Rgb colour;
      if (which == 0) colour = {230, 0, 230};
      else if (which == 1) colour = {0, 27 * tint, 255};
      else colour = {255, 27 * tint, 0};
      c.Set(x, y, colour, a);
    }
  }
  WritePng(path, ToPicture(c, /*premultiplied=*/true));
}

}  // namespace

void MakeWaves(const std::string& outDir) {
  const Sheets s = BuildSheets();
  WriteRing(outDir + "/gfx2/ondamorada.png", s, 0);
  WriteRing(outDir + "/gfx2/ondaazul.png", s, 1);
  WriteRing(outDir + "/gfx2/ondaroja.png", s, 2);
  WriteGlow(outDir + "/gfx2/gondamorada.png", s, 0);
  WriteGlow(outDir + "/gfx2/gondaazul.png", s, 1);
  WriteGlow(outDir + "/gfx2/gondaroja.png", s, 2);
  WritePng(outDir + "/gfx2/linea.png", ToPicture(s.shine, /*premultiplied=*/true));
}

// ---- trail sphere -------------------------------------------------------------------------------

void MakeTrailSphere(const std::string& outDir) {
  // Alpha and colour by distance from the ring's centre, pixel (17, 15).
  static const std::vector<double> dist = {0, 3, 5, 8, 9.2, 10, 10.8, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
  static const std::vector<double> alpha = {112, 117, 134, 190, 221, 235, 221, 180, 128, 83, 54, 33, 16, 6, 2, 1, 0};
  static const std::vector<double> cd = {0, 3, 5, 8, 10, 12, 13, 14, 15, 16, 17, 18};
  static const std::vector<double> red = {108, 108, 84, 97, 193, 130, 66, 19, 3, 0, 0, 0};
  static const std::vector<double> green = {246, 246, 247, 248, 253, 250, 247, 244, 242, 237, 234, 230};
  static const std::vector<double> blue = {15, 15, 11, 13, 28, 19, 8, 1, 0, 0, 0, 0};
  Canvas c(35, 35);
  for (int y = 0; y < 35; ++y) {
    for (int x = 0; x < 35; ++x) {
      const double dx = x - 17.0;
      const double dy = y - 15.0;
      const double d = std::sqrt(dx * dx + dy * dy);
      // The outer glow ends within 17.5 px, before the picture's bottom rows.
      const double a = Interpolate(dist, alpha, d) / 255 * (1 - Smoothstep(17.0, 17.5, d));
      if (a <= 0) continue;
      c.Set(x, y, {Interpolate(cd, red, d), Interpolate(cd, green, d), Interpolate(cd, blue, d)}, a);
    }
  }
  WritePng(outDir + "/gfx2/energiaesfera2.png", ToPicture(c, /*premultiplied=*/true));
}

// ---- READY / START glow -------------------------------------------------------------------------

void MakeReadyGlow(const std::string& outDir) {
  // The crest follows the cards' edge tube: a capsule 227 x 52 about the picture's centre.
  const Vec2 centre{320, 240};
  const double halfWidth = 113.5, halfHeight = 26.0;
  const double straight = halfWidth - halfHeight;
  const double sigmaOut = 7.45, sigmaIn = 8.0;
  const Rgb salmon{255, 136, 116};
  Picture out(640, 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const Vec2 p{x + 0.5, y + 0.5};
      // The empty middle of the ring, where the word stands.
      if (x >= 228 && x <= 411 && y >= 236 && y <= 243) continue;
      const double s = SdCapsule(p, centre, halfWidth, halfHeight);
      double h;
      if (s >= 0) {
        const double u = s / sigmaOut;
        h = std::exp(-0.5 * u * u) * (1 - Smoothstep(17.0, 21.75, s));
      } else {
        const double u = s / sigmaIn;
        h = std::exp(-0.5 * u * u) * (1 - Smoothstep(18.0, 23.0, -s));
      }
      if (h <= 0) continue;
      // The rounded ends glow a little more than the long sides.
      const double ex = std::fabs(p.x - centre.x) - straight;
      double peak = 158.4;
      if (ex > 0) {
        const double ey = p.y - centre.y;
        const double sine2 = ex * ex / (ex * ex + ey * ey);
        peak += (167.0 - 158.4) * sine2;
      }
      const double a = peak * h;  // 0..255
      // Keep the faintest tail visible rather than rounding it away.
      const int a8 = std::max(1, static_cast<int>(std::lround(a)));
      std::uint8_t* q = out.at(x, y);
      q[0] = static_cast<std::uint8_t>(std::lround(a8 * salmon.r / 255));
      q[1] = static_cast<std::uint8_t>(std::lround(a8 * salmon.g / 255));
      q[2] = static_cast<std::uint8_t>(std::lround(a8 * salmon.b / 255));
      q[3] = static_cast<std::uint8_t>(a8);
    }
  }
  WritePng(outDir + "/gfx2/starts.png", out);
}

}  // namespace assetgen::shapes
