// The pictures that carry words or the maker's logo, as committed: formats, the boxes the game's
// layout relies on, the lit / unlit twins, the cards, the intro's layers, their colours, and that
// the words stay readable at the scale the game draws them. Opaque means alpha 128 or more,
// visible alpha above 0; boxes are inclusive columns and rows.
#include <gtest/gtest.h>

#include "support/picture_cache.h"
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/flow/Quillon.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "support/game_harness.h"

namespace {

using asset_png::Image;
using asset_png::Picture;

struct Box {
  int c0 = 1 << 30, r0 = 1 << 30, c1 = -1, r1 = -1;
  bool operator==(const Box& o) const { return c0 == o.c0 && r0 == o.r0 && c1 == o.c1 && r1 == o.r1; }
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "columns " << b.c0 << ".." << b.c1 << ", rows " << b.r0 << ".." << b.r1;
}

// Box of the pixels passing `keep` inside the window [x0, x1] x [y0, y1].
template <class Keep>
Box BoxOf(const Image& img, Keep keep, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
  if (x1 < 0) x1 = img.width - 1;
  if (y1 < 0) y1 = img.height - 1;
  Box b;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (keep(img.at(x, y))) {
        b.c0 = std::min(b.c0, x), b.c1 = std::max(b.c1, x);
        b.r0 = std::min(b.r0, y), b.r1 = std::max(b.r1, y);
      }
  return b;
}
Box Opaque(const Image& img, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
  return BoxOf(img, [](const unsigned char* p) { return p[3] >= 128; }, x0, y0, x1, y1);
}
Box Visible(const Image& img, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
  return BoxOf(img, [](const unsigned char* p) { return p[3] > 0; }, x0, y0, x1, y1);
}
Box B(int c0, int r0, int c1, int r1) { return Box{c0, r0, c1, r1}; }

// Counts the pixels (in a window) for which `bad` holds.
template <class Bad>
int Count(const Image& img, Bad bad, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
  if (x1 < 0) x1 = img.width - 1;
  if (y1 < 0) y1 = img.height - 1;
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += bad(img.at(x, y)) ? 1 : 0;
  return n;
}

// Fully transparent pixels are black, and the colour of a partly transparent pixel fades with
// its alpha: no channel above `k` times the alpha (nor above 255).
int Undimmed(const Image& img, double k) {
  return Count(img, [k](const unsigned char* p) {
    const double limit = std::min(255.0, k * p[3] + 1);
    return p[0] > limit || p[1] > limit || p[2] > limit;
  });
}

const char* const kAll[] = {
    "gfx2/titulo.png",        "gfx/for1player.png",      "gfx/for2players.png",      "gfx/forescape.png",
    "gfx/forsystem.png",      "gfx2/kivar.png",          "gfx2/lumosine.png",        "gfx2/games.png",
    "gfx2/ready.png",         "gfx2/start.png",          "gfx/poneplayeroff.png",    "gfx/poneplayeron.png",
    "gfx/ptwoplayeroff.png",  "gfx/ptwoplayeron.png",    "gfx/exiton.png",           "gfx/exitoff.png",
    "gfx/psieteoff.png",      "gfx/psieteon.png",        "gfx/pquinceoff.png",       "gfx/pquinceon.png",
    "gfx/pveintiunooff.png",  "gfx/pveintiunoon.png",    "gfx/pinfinitooff.png",     "gfx/pinfinitoon.png",
    "gfx/back.png",           "gfx/backon.png",          "gfx2/youwinr.png",         "gfx/continue.png",
    "gfx/continueoff.png",    "gfx2/ledcomputer.png",    "gfx2/ledplayer1.png",      "gfx2/ledplayer2.png",
    "gfx2/brantomex.png",     "gfx2/kivarlumosinegames.png"};

// ---- drawing as the game draws ------------------------------------------------------------------

// Luminance (0..1) of the picture drawn on black with alpha blending at (x, y) and scale s, sampled
// the way the renderer samples a texture: each screen pixel centre maps back into the picture and
// takes a bilinear mix of the four nearest texels, edges clamped, no mip-maps.
struct Frame {
  int x0, y0, w, h;
  std::vector<double> lum;
  double at(int x, int y) const { return lum[static_cast<size_t>(y - y0) * w + (x - x0)]; }
};

// Light against the black ground: the brightest channel.
double Luma(double r, double g, double b) { return std::max({r, g, b}) / 255.0; }

Frame DrawBilinear(const Image& img, double px, double py, double s) {
  Frame f{static_cast<int>(std::floor(px)), static_cast<int>(std::floor(py)),
          static_cast<int>(std::ceil(img.width * s)) + 1, static_cast<int>(std::ceil(img.height * s)) + 1, {}};
  f.lum.assign(static_cast<size_t>(f.w) * f.h, 0.0);
  auto texel = [&](int i, int j, int c) {
    i = std::clamp(i, 0, img.width - 1);
    j = std::clamp(j, 0, img.height - 1);
    return double(img.at(i, j)[c]);
  };
  for (int y = f.y0; y < f.y0 + f.h; ++y)
    for (int x = f.x0; x < f.x0 + f.w; ++x) {
      const double u = (x + 0.5 - px) / s, v = (y + 0.5 - py) / s;
      if (u < 0 || v < 0 || u >= img.width || v >= img.height) continue;
      const double fu = u - 0.5, fv = v - 0.5;
      const int i = static_cast<int>(std::floor(fu)), j = static_cast<int>(std::floor(fv));
      const double a = fu - i, b = fv - j;
      double t[4];
      for (int c = 0; c < 4; ++c)
        t[c] = (texel(i, j, c) * (1 - a) + texel(i + 1, j, c) * a) * (1 - b) +
               (texel(i, j + 1, c) * (1 - a) + texel(i + 1, j + 1, c) * a) * b;
      f.lum[static_cast<size_t>(y - f.y0) * f.w + (x - f.x0)] = Luma(t[0], t[1], t[2]) * t[3] / 255.0;
    }
  return f;
}

// The same drawing as an ideal reduction: each screen pixel the exact area average of the
// picture's light under it.
Frame DrawAveraged(const Image& img, double px, double py, double s) {
  Frame f = DrawBilinear(img, px, py, s);
  std::fill(f.lum.begin(), f.lum.end(), 0.0);
  for (int y = f.y0; y < f.y0 + f.h; ++y)
    for (int x = f.x0; x < f.x0 + f.w; ++x) {
      const double u0 = (x - px) / s, u1 = (x + 1 - px) / s, v0 = (y - py) / s, v1 = (y + 1 - py) / s;
      double sum = 0, area = 0;
      for (int j = std::max(0, static_cast<int>(std::floor(v0))); j < std::min(img.height, static_cast<int>(std::ceil(v1))); ++j)
        for (int i = std::max(0, static_cast<int>(std::floor(u0))); i < std::min(img.width, static_cast<int>(std::ceil(u1))); ++i) {
          const double wx = std::min(u1, i + 1.0) - std::max(u0, double(i));
          const double wy = std::min(v1, j + 1.0) - std::max(v0, double(j));
          const unsigned char* p = img.at(i, j);
          sum += wx * wy * Luma(p[0], p[1], p[2]) * p[3] / 255.0;
          area += wx * wy;
        }
      if (area > 0) f.lum[static_cast<size_t>(y - f.y0) * f.w + (x - f.x0)] = sum / ((u1 - u0) * (v1 - v0));
    }
  return f;
}

// Strokes crossed by one screen row: runs that rise above half the peak light, split where the
// light falls back below a third of it; and the narrowest dark gap between two strokes.
struct Runs {
  int count = 0;
  int narrowestGap = 1 << 20;
  int gaps = 0, narrowGaps = 0;  // gaps between strokes, and those under two pixels wide
};
Runs RowRuns(const Frame& f, int y, double peak) {
  Runs r;
  bool in = false;
  int gapStart = -1;
  for (int x = f.x0; x < f.x0 + f.w; ++x) {
    const double l = f.at(x, y);
    if (!in && l >= 0.5 * peak) {
      in = true;
      ++r.count;
      if (gapStart >= 0) {
        r.narrowestGap = std::min(r.narrowestGap, x - gapStart);
        ++r.gaps;
        r.narrowGaps += x - gapStart < 2 ? 1 : 0;
      }
    } else if (in && l < peak / 3) {
      in = false;
      gapStart = x;
    }
  }
  return r;
}

double Peak(const Frame& f) { return *std::max_element(f.lum.begin(), f.lum.end()); }

double RowPeak(const Frame& f, int y) {
  double m = 0;
  for (int x = f.x0; x < f.x0 + f.w; ++x) m = std::max(m, f.at(x, y));
  return m;
}

struct Reading {
  int rows = 0;      // rows through the body of the lettering
  int same = 0;      // of which the renderer's frame crosses as many strokes as the ideal one
  int lost = 0;      // the most strokes one row lost
  int narrowest = 1 << 20;  // the narrowest dark gap between strokes on the screen
  int gaps = 0, narrowGaps = 0;
};

// Compares a shown frame with the ideal reduction over rows [y0, y1] of the screen. The rows that
// count lie inside the lettering's body (not its first or last row, where a horizontal edge meets a
// pixel row boundary).
Reading Compare(const Frame& bilinear, const Frame& ideal, int y0, int y1) {
  const double peak = Peak(ideal), peakB = Peak(bilinear);
  auto body = [&](int row) {
    return row >= bilinear.y0 && row < bilinear.y0 + bilinear.h && RowPeak(ideal, row) >= 0.7 * peak;
  };
  Reading r;
  for (int row = std::max(y0, bilinear.y0); row <= std::min(y1, bilinear.y0 + bilinear.h - 1); ++row) {
    if (!body(row) || !body(row - 1) || !body(row + 1)) continue;
    const Runs want = RowRuns(ideal, row, peak), got = RowRuns(bilinear, row, peakB);
    ++r.rows;
    r.same += got.count == want.count ? 1 : 0;
    r.lost = std::max(r.lost, want.count - got.count);
    r.narrowest = std::min(r.narrowest, got.narrowestGap);
    r.gaps += got.gaps;
    r.narrowGaps += got.narrowGaps;
  }
  return r;
}

Reading Read(const std::string& name, double x, double y, double s, int y0, int y1) {
  const Image& img = Picture(name);
  return Compare(DrawBilinear(img, x, y, s), DrawAveraged(img, x, y, s), y0, y1);
}

// A picture reads at the scale it is drawn when the renderer's frame shows the strokes an ideal
// reduction shows (no row loses more than one, most rows cross exactly as many) and keeps them
// apart: a one-pixel dark gap is rare (serifs and joints meet now and then; crowded letters would
// make them common).
void ExpectReads(const std::string& name, const Reading& r, double narrowShare) {
  ASSERT_GT(r.rows, 3) << name;
  EXPECT_GE(r.same, r.rows * 0.7) << name << ": " << r.same << " of " << r.rows << " rows cross the same strokes";
  EXPECT_LE(r.lost, 1) << name << ": a row lost " << r.lost << " strokes";
  EXPECT_LE(r.narrowGaps, r.gaps * narrowShare) << name << ": " << r.narrowGaps << " of " << r.gaps
                                                << " gaps between strokes are one pixel wide";
}
void ExpectReadable(const std::string& name, double x, double y, double s, int y0, int y1, double narrowShare) {
  ExpectReads(name, Read(name, x, y, s, y0, y1), narrowShare);
}

// ---- where the game draws them ------------------------------------------------------------------

// A picture's top-left corner on the screen and the scale it is drawn at.
struct Placement {
  double left, top, scaleX, scaleY;
  bool operator<(const Placement& o) const {
    return std::tie(left, top, scaleX, scaleY) < std::tie(o.left, o.top, o.scaleX, o.scaleY);
  }
};

// Plays the game headless through every screen that shows lettering and answers where it drew
// each picture ("gfx/back.png"): the intro's logo at rest, the main menu and the match-length menu
// with each option lit in turn, a one-player match with READY and START held and the pause menu
// with both options lit, won on the left, then a two-player match won on the right. The logo
// sliding away and the cards stretching open or shut are left out: nobody reads them on the way.
std::map<std::string, std::set<Placement>> WhereTheGameDraws() {
  using platform::KEY_ESCAPE;
  using platform::KEY_RIGHT;
  using platform::KEY_SPACE;
  namespace pt = platform::testing;
  quillon::testing::GameHarness h;
  h.SkipIntro();
  std::map<std::string, std::set<Placement>> where;
  int restX = 0, restGX = 0;  // the logo's layers before they slide
  const quillon::OptionMenu* shown = nullptr;
  std::set<int> lit;  // options of the menu shown lit so far
  int won = 0;        // matches won
  bool paused = false, rightHeld = false, done = false;
  int release = -1;   // a key tapped in the frame before
  h.OnFrame([&](quillon::testing::GameHarness& hh, int frame) {
    quillon::Quillon& g = hh.game();
    if (frame == 1) restX = g.introgame.posx, restGX = g.introgame.posgx;
    const bool logoAtRest = g.introgame.posx == restX && g.introgame.posgx == restGX;
    const bool cardStretched = g.readyM.escala != 1;
    const std::string ready = platform::ImageName(g.readyM.ready);
    const std::string start = platform::ImageName(g.readyM.start);
    bool plaqueDrawn = false;
    for (const pt::DrawCall& c : pt::LastFrameDrawCalls()) {
      if (!g.Mimenu && !logoAtRest) break;
      plaqueDrawn = plaqueDrawn || c.image == platform::ImageName(g.winner);
      if (cardStretched && (c.image == ready || c.image == start)) continue;
      const std::string file = c.image.rfind("incbin::", 0) == 0 ? c.image.substr(8) : c.image;
      where[file].insert({c.x - c.handleX * c.scaleX, c.y - c.handleY * c.scaleY, c.scaleX, c.scaleY});
    }

    if (release >= 0) {
      pt::KeyEvent(release, false);
      release = -1;
      return;
    }
    auto tap = [&](int key) {
      pt::KeyEvent(key, true);
      release = key;
    };
    auto holdRight = [&](bool down) {
      if (down != rightHeld) pt::KeyEvent(KEY_RIGHT, down);
      rightHeld = down;
    };
    // Lights every option of the menu in turn, then confirms option `want`.
    auto tour = [&](const quillon::OptionMenu& m, int want) {
      if (&m != shown) shown = &m, lit.clear();
      lit.insert(m.opcion);
      if (lit.size() < m.options.size() || m.opcion != want) return holdRight(true);
      if (rightHeld) return holdRight(false);
      tap(KEY_SPACE);
    };
    if (!g.Mimenu) return;  // the intro
    switch (g.seleccion) {
      case quillon::SeleccionMenuPrincipal:
        tour(*g.Mimenu, won == 0 ? quillon::OpcionMenuUnJugador : quillon::OpcionMenuDosJugadores);
        break;
      case quillon::SeleccionMenuNivel:
        tour(*g.Minivel, quillon::OpcionNivelSiete);
        break;
      case quillon::SeleccionJuego:
        if (g.pausarjuego != 0) {
          tour(*g.continuar, quillon::OpcionPausaContinuar);
          paused = true;
        } else if (g.empezar != 0 && !paused) {
          tap(KEY_ESCAPE);  // READY and START are over
        } else if (paused) {
          (won == 0 ? g.ScorePlayer1 : g.ScorePlayer2) = g.Tantos;
        }
        break;
      case quillon::SeleccionGanador:
        if (!plaqueDrawn) break;  // the winning frame is still a match frame
        paused = false;
        done = ++won == 2;
        tap(KEY_SPACE);
        break;
      default:
        break;
    }
  });
  h.StopWhen([&](quillon::testing::GameHarness&, int) { return done; });
  EXPECT_FALSE(h.Run()) << "the game ended before the tour did";
  EXPECT_EQ(won, 2);
  return where;
}

}  // namespace

// ---- formats ------------------------------------------------------------------------------------

TEST(LetteringFiles, SizesAndFormats) {
  const std::map<std::string, std::pair<int, int>> sizes = {
      {"gfx2/titulo.png", {320, 240}},         {"gfx/for1player.png", {640, 64}},
      {"gfx/for2players.png", {640, 64}},      {"gfx/forescape.png", {640, 64}},
      {"gfx/forsystem.png", {640, 64}},        {"gfx2/kivar.png", {640, 480}},
      {"gfx2/lumosine.png", {640, 480}},       {"gfx2/games.png", {640, 480}},
      {"gfx2/ready.png", {640, 480}},          {"gfx2/start.png", {640, 480}},
      {"gfx/poneplayeroff.png", {160, 80}},    {"gfx/poneplayeron.png", {160, 80}},
      {"gfx/ptwoplayeroff.png", {160, 80}},    {"gfx/ptwoplayeron.png", {160, 80}},
      {"gfx/exiton.png", {160, 80}},           {"gfx/exitoff.png", {160, 80}},
      {"gfx/psieteoff.png", {80, 80}},         {"gfx/psieteon.png", {80, 80}},
      {"gfx/pquinceoff.png", {80, 80}},        {"gfx/pquinceon.png", {80, 80}},
      {"gfx/pveintiunooff.png", {80, 80}},     {"gfx/pveintiunoon.png", {80, 80}},
      {"gfx/pinfinitooff.png", {80, 80}},      {"gfx/pinfinitoon.png", {80, 80}},
      {"gfx/back.png", {160, 24}},             {"gfx/backon.png", {160, 24}},
      {"gfx2/youwinr.png", {160, 110}},        {"gfx/continue.png", {160, 24}},
      {"gfx/continueoff.png", {160, 24}},      {"gfx2/ledcomputer.png", {349, 86}},
      {"gfx2/ledplayer1.png", {349, 86}},      {"gfx2/ledplayer2.png", {349, 86}},
      {"gfx2/brantomex.png", {438, 45}},       {"gfx2/kivarlumosinegames.png", {438, 45}}};
  ASSERT_EQ(sizes.size(), std::size(kAll));
  for (const auto& [name, size] : sizes) {
    const Image& img = Picture(name);
    EXPECT_EQ(img.width, size.first) << name;
    EXPECT_EQ(img.height, size.second) << name;
    EXPECT_EQ(img.bitDepth, 8) << name;
    EXPECT_EQ(img.colourType, PNG_COLOR_TYPE_RGBA) << name;
    EXPECT_EQ(img.interlace, PNG_INTERLACE_NONE) << name;
  }
}

TEST(LetteringFiles, NoTwoPicturesAreTheSame) {
  for (size_t i = 0; i < std::size(kAll); ++i)
    for (size_t j = i + 1; j < std::size(kAll); ++j)
      EXPECT_FALSE(Picture(kAll[i]).rgba == Picture(kAll[j]).rgba) << kAll[i] << " and " << kAll[j];
}

// ---- title and captions -------------------------------------------------------------------------

TEST(LetteringTitle, LinesLieInTheirBoxes) {
  const Image& t = Picture("gfx2/titulo.png");
  EXPECT_EQ(Opaque(t), B(4, 49, 318, 158));
  EXPECT_EQ(Visible(t), B(3, 48, 319, 159));
  // The upper line: columns 54 to 202 from row 49 to about row 82.
  const Box upper = Opaque(t, 0, 0, 319, 82);
  EXPECT_EQ(upper.c0, 54);
  EXPECT_EQ(upper.c1, 202);
  EXPECT_EQ(upper.r0, 49);
  EXPECT_GE(upper.r1, 78);
  // The lower line spans the picture's width, from about row 83.
  const Box lower = Opaque(t, 0, 83, 319, 239);
  EXPECT_EQ(lower.c0, 4);
  EXPECT_EQ(lower.c1, 318);
  EXPECT_EQ(lower.r1, 158);
  EXPECT_LE(Opaque(t, 0, 0, 319, 86).r1, 86);
  EXPECT_LE(Count(t, [](const unsigned char* p) { return p[3] >= 128; }, 0, 83, 319, 85), 200)
      << "the two lines barely meet";
}

TEST(LetteringTitle, RainbowFillInsideARedOutline) {
  const Image& t = Picture("gfx2/titulo.png");
  // Colour tolerance: a hue family, judged on the letters' inner pixels along row 135 (through
  // the lower line's bowls and stems), left violet to right blue.
  auto inner = [&](int x, int y) {
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx)
        if (t.a(x + dx, y + dy) < 255) return false;
    return true;
  };
  int first = -1, last = -1;
  for (int x = 4; x < 316; ++x)
    if (inner(x, 135)) {
      if (first < 0) first = x;
      last = x;
    }
  ASSERT_GE(first, 0);
  const unsigned char* left = t.at(first, 135);
  const unsigned char* right = t.at(last, 135);
  EXPECT_GT(left[2], left[1] + 60) << "violet at the left";
  EXPECT_GT(left[0], left[1] + 60);
  EXPECT_GT(right[2], right[0] + 100) << "blue at the right";
  // Every opaque pixel that touches the transparent ground is the red outline: red at least 150,
  // green and blue at most 90.
  int edge = 0, red = 0;
  for (int y = 1; y < t.height - 1; ++y)
    for (int x = 1; x < t.width - 1; ++x) {
      if (t.a(x, y) < 128) continue;
      if (t.a(x - 1, y) >= 128 && t.a(x + 1, y) >= 128 && t.a(x, y - 1) >= 128 && t.a(x, y + 1) >= 128) continue;
      ++edge;
      const unsigned char* p = t.at(x, y);
      red += p[0] >= 150 && p[1] <= 90 && p[2] <= 90 ? 1 : 0;
    }
  EXPECT_GE(red, edge * 0.97) << red << " of " << edge << " edge pixels are red";
}

TEST(LetteringCaptions, TextsLieInTheirBoxes) {
  struct Text {
    const char* file;
    int c0, r0, c1, r1;
  };
  // Each text alone in its window (a few pixels around its box).
  const Text texts[] = {
      {"gfx/for1player.png", 61, 18, 212, 42},  {"gfx/for1player.png", 249, 24, 557, 45},
      {"gfx/for2players.png", 61, 2, 212, 26},  {"gfx/for2players.png", 247, 8, 512, 29},
      {"gfx/for2players.png", 61, 36, 223, 60}, {"gfx/for2players.png", 252, 42, 567, 63},
      {"gfx/forescape.png", 73, 20, 115, 42},   {"gfx/forescape.png", 140, 20, 564, 42},
      {"gfx/forsystem.png", 190, 13, 457, 50},
  };
  for (const Text& t : texts) {
    const Image& img = Picture(t.file);
    const Box got = Opaque(img, t.c0 - 3, std::max(0, t.r0 - 1), t.c1 + 3, std::min(63, t.r1 + 1));
    if (std::string(t.file) == "gfx/forescape.png" && t.c0 == 73) {
      // ESC: capitals on the line's capital height, no descender.
      EXPECT_EQ(got.c0, 73);
      EXPECT_EQ(got.c1, 115);
      EXPECT_EQ(got.r0, 20);
      EXPECT_LT(got.r1, 42);
      continue;
    }
    EXPECT_EQ(got, B(t.c0, t.r0, t.c1, t.r1)) << t.file;
  }
  EXPECT_EQ(Opaque(Picture("gfx/for1player.png")), B(61, 18, 557, 45));
  EXPECT_EQ(Opaque(Picture("gfx/for2players.png")), B(61, 2, 567, 63));
  EXPECT_EQ(Opaque(Picture("gfx/forescape.png")), B(73, 20, 564, 42));
  EXPECT_EQ(Opaque(Picture("gfx/forsystem.png")), B(190, 13, 457, 50));
}

TEST(LetteringCaptions, Colours) {
  // Exit caption: pure red wherever fully opaque (exactly).
  const Image& adios = Picture("gfx/forsystem.png");
  EXPECT_EQ(Count(adios, [](const unsigned char* p) { return p[3] == 255 && (p[0] != 255 || p[1] || p[2]); }), 0);
  EXPECT_GT(Count(adios, [](const unsigned char* p) { return p[3] == 255; }), 500);
  // ESC in violet: blue and red over green by 60 or more.
  const Image& esc = Picture("gfx/forescape.png");
  EXPECT_EQ(Count(esc, [](const unsigned char* p) { return p[3] == 255 && !(p[2] > p[1] + 60 && p[0] > p[1] + 60); },
                  70, 0, 118, 63), 0);
  // Player captions: each text runs from violet at its left end to blue at its right end.
  struct End {
    const char* file;
    int x0, x1, y0, y1;  // a few columns at one end of a text
    bool violet;
  };
  const End ends[] = {{"gfx/for1player.png", 61, 66, 18, 42, true},   {"gfx/for1player.png", 205, 212, 18, 42, false},
                      {"gfx/for1player.png", 249, 256, 24, 45, true}, {"gfx/for1player.png", 550, 557, 24, 45, false},
                      {"gfx/for2players.png", 61, 66, 36, 60, true},  {"gfx/for2players.png", 560, 567, 42, 63, false}};
  for (const End& e : ends) {
    const Image& img = Picture(e.file);
    const int bad = Count(img, [&](const unsigned char* p) {
      if (p[3] < 255) return false;
      return e.violet ? !(p[2] > p[1] + 40 && p[0] > p[1] + 20) : !(p[2] > p[0] + 80 && p[2] > p[1]);
    }, e.x0, e.y0, e.x1, e.y1);
    EXPECT_EQ(bad, 0) << e.file << " columns " << e.x0 << ".." << e.x1;
  }
}

// ---- intro --------------------------------------------------------------------------------------

TEST(LetteringIntroLayers, Boxes) {
  struct Layer {
    const char* file;
    Box visible, opaque;
  };
  const Layer layers[] = {{"gfx2/kivar.png", B(54, 169, 271, 247), B(63, 179, 262, 238)},
                          {"gfx2/lumosine.png", B(257, 169, 583, 247), B(265, 178, 574, 240)},
                          {"gfx2/games.png", B(426, 236, 583, 285), B(434, 245, 574, 276)}};
  for (const Layer& l : layers) {
    EXPECT_EQ(Visible(Picture(l.file)), l.visible) << l.file;
    EXPECT_EQ(Opaque(Picture(l.file)), l.opaque) << l.file;
  }
  // A tall first capital and small capitals after it.
  const Image& k = Picture("gfx2/kivar.png");
  EXPECT_EQ(Opaque(k, 0, 0, 110, 479), B(63, 179, 109, 238));
  EXPECT_EQ(Opaque(k, 110, 0, 639, 479), B(111, 194, 262, 238));
  const Image& l = Picture("gfx2/lumosine.png");
  EXPECT_EQ(Opaque(l, 0, 0, 312, 479), B(265, 178, 311, 238));
  EXPECT_EQ(Opaque(l, 312, 0, 639, 479), B(313, 194, 574, 240));
  // Only the round letters (U, O, S) dip below the small capitals' baseline.
  int runs = 0;
  for (int x = 313; x <= 574; ++x) {
    const bool on = l.a(x, 239) >= 128 || l.a(x, 240) >= 128;
    const bool before = l.a(x - 1, 239) >= 128 || l.a(x - 1, 240) >= 128;
    runs += on && !before ? 1 : 0;
  }
  EXPECT_EQ(runs, 3);
  // The word games: x-height on rows 245 to 267, only the g below.
  const Image& g = Picture("gfx2/games.png");
  const Box below = Opaque(g, 0, 268, 639, 479);
  EXPECT_EQ(below.r1, 276);
  EXPECT_LT(below.c1 - below.c0, 30) << "only the g's descender";
}

TEST(LetteringIntroLayers, OpaquePixelsNeverOverlap) {
  const Image* layers[] = {&Picture("gfx2/kivar.png"), &Picture("gfx2/lumosine.png"), &Picture("gfx2/games.png")};
  int overlaps = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      int n = 0;
      for (const Image* l : layers) n += l->a(x, y) >= 128 ? 1 : 0;
      overlaps += n > 1 ? 1 : 0;
    }
  EXPECT_EQ(overlaps, 0);
}

TEST(LetteringIntroLayers, LeaveTheScreenAtTheirOffsets) {
  // Drawn at y 0 and x offset dx, a layer shows something when a visible column lands on 0..639.
  auto shows = [](const Image& img, int dx) {
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if (img.a(x, y) > 0 && x + dx >= 0 && x + dx < 640) return true;
    return false;
  };
  const Image& k = Picture("gfx2/kivar.png");
  const Image& l = Picture("gfx2/lumosine.png");
  const Image& g = Picture("gfx2/games.png");
  EXPECT_FALSE(shows(k, 586));
  EXPECT_TRUE(shows(k, 585));
  EXPECT_FALSE(shows(l, 383));
  EXPECT_TRUE(shows(l, 382));
  EXPECT_FALSE(shows(g, -584));
  EXPECT_TRUE(shows(g, -583));
}

TEST(LetteringIntroLayers, ColoursAndHalos) {
  struct Layer {
    const char* file;
    int interiorLo, interiorHi;  // alpha of the translucent letter bodies
    int bodyPixels;              // at least so many of them
  };
  for (const Layer& l : {Layer{"gfx2/kivar.png", 55, 120, 1500}, Layer{"gfx2/lumosine.png", 70, 190, 3000},
                         Layer{"gfx2/games.png", 60, 90, 600}}) {
    SCOPED_TRACE(l.file);
    const Image& img = Picture(l.file);
    // Halos fade to black with their alpha: the brightest channel at most twice the alpha (plus
    // one), and at least one and a half times it (less two) for all but a few fringe pixels.
    EXPECT_EQ(Undimmed(img, 2.0), 0);
    const int partial = Count(img, [](const unsigned char* p) { return p[3] > 0 && p[3] < 160; });
    const int dull = Count(img, [](const unsigned char* p) {
      return p[3] > 0 && p[3] < 160 && std::max({p[0], p[1], p[2]}) + 2 < 1.5 * p[3];
    });
    EXPECT_LE(dull, partial / 50);
    // Translucent bodies: inside the letters, a good share of pixels with the stated alpha (within 10).
    const int body = Count(img, [&](const unsigned char* p) { return p[3] >= l.interiorLo - 10 && p[3] <= l.interiorHi + 10; });
    EXPECT_GT(body, l.bodyPixels);
  }
  // Hues, on every pixel of alpha 16 or more: cyan (no red, blue the brightest, green from about 160/255 of it),
  // pink to magenta (red and blue over green), aqua (no red, green the brightest, blue from about
  // 160/255 of it). Tolerance: 8 levels of red where there should be none, and the ratios below.
  EXPECT_EQ(Count(Picture("gfx2/kivar.png"), [](const unsigned char* p) {
              return p[3] >= 16 && !(p[0] <= 8 && p[2] + 1 >= p[1] && p[1] * 255 >= 150 * p[2]);
            }), 0);
  EXPECT_EQ(Count(Picture("gfx2/lumosine.png"), [](const unsigned char* p) {
              return p[3] >= 16 && !(p[0] + 8 >= p[2] && p[2] + 8 >= p[0] && p[1] * 255 <= 200 * p[0]);
            }), 0);
  EXPECT_EQ(Count(Picture("gfx2/games.png"), [](const unsigned char* p) {
              return p[3] >= 16 && !(p[0] <= 8 && p[1] + 1 >= p[2] && p[2] * 255 >= 150 * p[1]);
            }), 0);
  // Cores: the brightest tube pixels show the stated core colours (within 8).
  auto has = [](const Image& img, int r, int g, int b) {
    return Count(img, [&](const unsigned char* p) {
             return p[3] == 255 && std::abs(p[0] - r) <= 8 && std::abs(p[1] - g) <= 8 && std::abs(p[2] - b) <= 8;
           }) > 100;
  };
  EXPECT_TRUE(has(Picture("gfx2/kivar.png"), 0, 255, 255));
  EXPECT_TRUE(has(Picture("gfx2/lumosine.png"), 255, 185, 255));
  EXPECT_TRUE(has(Picture("gfx2/games.png"), 0, 255, 220));
}

// ---- cards --------------------------------------------------------------------------------------

TEST(LetteringCards, CapsuleBoxesAndSymmetry) {
  for (const char* f : {"gfx2/ready.png", "gfx2/start.png"}) {
    const Image& c = Picture(f);
    EXPECT_EQ(Visible(c), B(202, 210, 437, 269)) << f;
    EXPECT_EQ(Opaque(c), B(202, 211, 436, 268)) << f;
    // The capsule's visible area is symmetric about (320, 240): pixel (x, y) and (639 - x, 479 - y).
    int asym = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) asym += (c.a(x, y) > 0) != (c.a(639 - x, 479 - y) > 0) ? 1 : 0;
    EXPECT_EQ(asym, 0) << f;
    // Colour stored multiplied by alpha; transparent pixels black.
    EXPECT_EQ(Undimmed(c, 1.0), 0) << f;
    // Opaque black inside the rim, away from the word.
    for (int x : {220, 250, 390, 420}) {
      const unsigned char* p = c.at(x, 240);
      EXPECT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 255) << f << " at " << x;
    }
  }
}

TEST(LetteringCards, RimColours) {
  // Down column 320 from the top: the orange-red line, the pale pink line two pixels in, then red
  // darkening inward. Tolerance 30 per channel.
  const Image& c = Picture("gfx2/ready.png");
  auto near = [](const unsigned char* p, int r, int g, int b) {
    return std::abs(p[0] - r) <= 30 && std::abs(p[1] - g) <= 30 && std::abs(p[2] - b) <= 30;
  };
  EXPECT_TRUE(near(c.at(320, 211), 230, 70, 20));
  EXPECT_TRUE(near(c.at(320, 213), 250, 170, 150));
  EXPECT_TRUE(near(c.at(320, 214), 215, 10, 0));
  EXPECT_TRUE(c.at(320, 215)[0] >= 150 && c.at(320, 215)[0] <= 230 && c.at(320, 215)[1] <= 30);
  EXPECT_TRUE(near(c.at(320, 266), 250, 170, 150)) << "the same at the bottom";
  EXPECT_LT(c.at(320, 217)[0], c.at(320, 215)[0]);
}

TEST(LetteringCards, WordsAndTheRestIdentical) {
  struct Card {
    const char* file;
    Box word;
  };
  const Card cards[] = {{"gfx2/ready.png", B(261, 219, 378, 257)}, {"gfx2/start.png", B(260, 221, 380, 256)}};
  // Lit pixels: red 48 or more inside the rim, where the capsule runs straight.
  for (const Card& k : cards) {
    const Image& c = Picture(k.file);
    EXPECT_EQ(BoxOf(c, [](const unsigned char* p) { return p[0] >= 48; }, 240, 218, 399, 261), k.word) << k.file;
    // Amber cores (255, 160, 0) and orange-red lines (255, 50, 0), tolerance 40.
    auto count = [&](int r, int g, int b) {
      return Count(c, [&](const unsigned char* p) {
        return std::abs(p[0] - r) <= 40 && std::abs(p[1] - g) <= 40 && std::abs(p[2] - b) <= 40;
      }, k.word.c0, k.word.r0, k.word.c1, k.word.r1);
    };
    EXPECT_GT(count(255, 160, 0), 200) << k.file;
    EXPECT_GT(count(255, 50, 0), 200) << k.file;
  }
  // Outside both words (and two pixels around them) the cards differ by at most one level.
  const Image& a = Picture("gfx2/ready.png");
  const Image& b = Picture("gfx2/start.png");
  int worst = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (x >= 258 && x <= 382 && y >= 217 && y <= 259) continue;
      for (int ch = 0; ch < 4; ++ch) worst = std::max(worst, std::abs(a.at(x, y)[ch] - b.at(x, y)[ch]));
    }
  EXPECT_LE(worst, 1);
  EXPECT_FALSE(a.rgba == b.rgba);
}

// ---- menu options -------------------------------------------------------------------------------

TEST(LetteringOptions, TwinsShareTheirShapeAndBoxes) {
  struct Twin {
    const char* off;
    const char* on;
    Box opaque;  // r0 = r1 = -1: check rows only
    bool green;
  };
  const Twin twins[] = {
      {"gfx/poneplayeroff.png", "gfx/poneplayeron.png", B(1, 1, 157, 78), false},
      {"gfx/ptwoplayeroff.png", "gfx/ptwoplayeron.png", B(1, 1, 157, 78), false},
      {"gfx/exitoff.png", "gfx/exiton.png", B(1, 1, 157, 78), false},
      {"gfx/psieteoff.png", "gfx/psieteon.png", B(4, 4, 75, 75), true},
      {"gfx/pquinceoff.png", "gfx/pquinceon.png", B(4, 4, 75, 75), true},
      {"gfx/pveintiunooff.png", "gfx/pveintiunoon.png", B(4, 4, 75, 75), true},
      {"gfx/pinfinitooff.png", "gfx/pinfinitoon.png", B(4, 4, 75, 75), true},
      {"gfx/back.png", "gfx/backon.png", B(-1, 3, -1, 19), false},
      {"gfx/continueoff.png", "gfx/continue.png", B(-1, 3, -1, 19), false},
  };
  for (const Twin& t : twins) {
    const Image& off = Picture(t.off);
    const Image& on = Picture(t.on);
    ASSERT_EQ(off.rgba.size(), on.rgba.size());
    int worst = 0;
    for (int y = 0; y < off.height; ++y)
      for (int x = 0; x < off.width; ++x) worst = std::max(worst, std::abs(off.a(x, y) - on.a(x, y)));
    EXPECT_LE(worst, 1) << t.off;
    Box want = t.opaque;
    const Box got = Opaque(off);
    if (want.c0 < 0) want.c0 = got.c0, want.c1 = got.c1;
    EXPECT_EQ(got, want) << t.off;
    // Unlit: white and grey (channels within 24 of each other); lit: red or green, tolerance as
    // written, on every opaque pixel.
    EXPECT_EQ(Count(off, [](const unsigned char* p) {
                return p[3] >= 128 && (std::abs(p[0] - p[1]) > 24 || std::abs(p[1] - p[2]) > 24);
              }), 0) << t.off;
    EXPECT_EQ(Count(on, [&](const unsigned char* p) {
                if (p[3] < 128) return false;
                return t.green ? !(p[1] >= p[0] + 40 && p[1] >= p[2] + 40) : !(p[0] >= p[1] + 60 && p[0] >= p[2] + 60);
              }), 0) << t.on;
    EXPECT_EQ(Undimmed(off, 2.0), 0) << t.off;
    EXPECT_EQ(Undimmed(on, 2.0), 0) << t.on;
  }
  // The back and continue words stand out of the 160-pixel row with a margin.
  for (const char* f : {"gfx/back.png", "gfx/continueoff.png"}) {
    const Box b = Opaque(Picture(f));
    EXPECT_GE(b.c0, 4) << f;
    EXPECT_LE(b.c1, 155) << f;
  }
}

TEST(LetteringOptions, FramesAreTubesAroundTheirWords) {
  // Main-menu frames: the tube is eight pixels thick, the middle holds the lettering.
  const Image& one = Picture("gfx/poneplayeroff.png");
  for (int x = 1; x <= 8; ++x) EXPECT_GE(one.a(x, 40), 128) << x;
  EXPECT_LT(one.a(10, 40), 128);
  const Box inside = Opaque(one, 12, 12, 147, 67);
  EXPECT_GT(inside.c1 - inside.c0, 80) << "the word fills the frame";
  // Match-length frames: seven pixels thick.
  const Image& seven = Picture("gfx/psieteoff.png");
  for (int x = 4; x <= 10; ++x) EXPECT_GE(seven.a(x, 40), 128) << x;
  EXPECT_LT(seven.a(12, 40), 128);
}

// ---- plaque, labels, banners --------------------------------------------------------------------

TEST(LetteringLabels, Boxes) {
  const Image& w = Picture("gfx2/youwinr.png");
  EXPECT_EQ(Opaque(w), B(27, 4, 134, 104));
  EXPECT_EQ(Opaque(w, 0, 0, 159, 54), B(27, 4, 134, 51)) << "You";
  const Box win = Opaque(w, 0, 54, 159, 109);
  EXPECT_EQ(win.r0, 57);
  EXPECT_EQ(win.r1, 104);
  EXPECT_EQ(Opaque(Picture("gfx2/ledplayer1.png")), B(43, 10, 306, 82));
  EXPECT_EQ(Opaque(Picture("gfx2/ledplayer2.png")), B(32, 10, 317, 82));
  EXPECT_EQ(Opaque(Picture("gfx2/ledcomputer.png")), B(13, 10, 336, 82));
  EXPECT_EQ(Opaque(Picture("gfx2/brantomex.png")), B(9, 12, 428, 36));
  EXPECT_EQ(Opaque(Picture("gfx2/kivarlumosinegames.png")), B(27, 13, 410, 41));
}

TEST(LetteringLabels, Colours) {
  // Tolerances as written, on every opaque pixel.
  auto all = [](const char* f, auto ok) {
    return Count(Picture(f), [&](const unsigned char* p) { return p[3] >= 128 && !ok(p); });
  };
  // Plaque: red-orange to amber, never blue.
  EXPECT_EQ(all("gfx2/youwinr.png", [](const unsigned char* p) { return p[0] >= 200 && p[2] <= 150 && p[1] <= 235; }), 0);
  EXPECT_GT(Count(Picture("gfx2/youwinr.png"), [](const unsigned char* p) {
              return p[3] == 255 && p[0] == 255 && std::abs(p[1] - 160) <= 40 && p[2] <= 60;
            }), 200) << "amber core";
  // Left label green like the left paddle, right labels magenta like the right one.
  EXPECT_EQ(all("gfx2/ledplayer1.png", [](const unsigned char* p) { return p[1] >= p[0] + 20 && p[1] >= p[2] + 20; }), 0);
  for (const char* f : {"gfx2/ledplayer2.png", "gfx2/ledcomputer.png"})
    EXPECT_EQ(all(f, [](const unsigned char* p) { return p[0] >= p[1] + 40 && p[2] >= p[1] + 30; }), 0) << f;
  // Banners: yellow-gold, darkening to amber-brown at the letters' rims.
  for (const char* f : {"gfx2/brantomex.png", "gfx2/kivarlumosinegames.png"})
    EXPECT_EQ(all(f, [](const unsigned char* p) {
                return p[0] >= 100 && p[0] >= p[1] && p[1] >= p[2] + 20 && p[1] * 100 >= 35 * p[0];
              }), 0) << f;
  for (const char* f : {"gfx2/youwinr.png", "gfx2/ledplayer1.png", "gfx2/ledplayer2.png", "gfx2/ledcomputer.png",
                        "gfx2/brantomex.png", "gfx2/kivarlumosinegames.png"})
    EXPECT_EQ(Undimmed(Picture(f), 2.0), 0) << f;
}

// ---- readable where the game draws them ---------------------------------------------------------

TEST(LetteringReadable, WhereTheGameDrawsThem) {
  // Each picture wherever the game draws it on a tour of its screens, at the scale in force there
  // (the side labels at 0.4 over the field, the banners at 0.6, the rest at full size): every line
  // of lettering lies on the screen and reads. Lines are rows of the picture; the two lines of a
  // two-line picture are read apart.
  struct Use {
    const char* file;
    std::vector<std::pair<int, int>> lines;  // first and last row of each line of lettering
    double narrowShare = 0.05;
  };
  const std::pair<int, int> whole{0, 479};
  const Use uses[] = {
      {"gfx2/ledplayer1.png", {whole}},         {"gfx2/ledplayer2.png", {whole}},
      {"gfx2/ledcomputer.png", {whole}},        {"gfx2/brantomex.png", {whole}},
      {"gfx2/kivarlumosinegames.png", {whole}}, {"gfx2/titulo.png", {{49, 82}, {83, 160}}},
      {"gfx/for1player.png", {whole}},          {"gfx/for2players.png", {{0, 31}, {34, 64}}},
      {"gfx/forescape.png", {whole}},           {"gfx/forsystem.png", {whole}},
      {"gfx/poneplayeroff.png", {{8, 72}}},     {"gfx/poneplayeron.png", {{8, 72}}},
      {"gfx/ptwoplayeroff.png", {{8, 72}}},     {"gfx/ptwoplayeron.png", {{8, 72}}},
      {"gfx/exitoff.png", {{8, 72}}},           {"gfx/exiton.png", {{8, 72}}},
      {"gfx/psieteoff.png", {{10, 70}}},        {"gfx/psieteon.png", {{10, 70}}},
      {"gfx/pquinceoff.png", {{10, 70}}},       {"gfx/pquinceon.png", {{10, 70}}},
      {"gfx/pveintiunooff.png", {{10, 70}}},    {"gfx/pveintiunoon.png", {{10, 70}}},
      {"gfx/pinfinitooff.png", {{10, 70}}},     {"gfx/pinfinitoon.png", {{10, 70}}},
      {"gfx/back.png", {whole}},                {"gfx/backon.png", {whole}},
      {"gfx/continueoff.png", {whole}},         {"gfx/continue.png", {whole}},
      {"gfx2/youwinr.png", {{0, 53}, {55, 110}}},
      // The logo's tall first capitals stand one column from the small capitals.
      {"gfx2/kivar.png", {whole}, 0.08},        {"gfx2/lumosine.png", {whole}, 0.08},
      {"gfx2/games.png", {whole}},              {"gfx2/ready.png", {{218, 261}}},
      {"gfx2/start.png", {{218, 261}}},
  };
  const auto where = WhereTheGameDraws();
  for (const Use& u : uses) {
    SCOPED_TRACE(u.file);
    const auto found = where.find(u.file);
    ASSERT_NE(found, where.end()) << "the game never drew it";
    const Image& img = Picture(u.file);
    for (const Placement& p : found->second) {
      SCOPED_TRACE(testing::Message() << "at (" << p.left << ", " << p.top << ") scale " << p.scaleX);
      EXPECT_EQ(p.scaleX, p.scaleY) << "drawn stretched";
      const double s = p.scaleX;
      for (const auto& [r0, r1] : u.lines) {
        const int last = std::min(r1, img.height - 1);
        const Box b = Opaque(img, 0, r0, -1, last);
        EXPECT_TRUE(p.left + b.c0 * s >= 0 && p.left + (b.c1 + 1) * s <= 640 && p.top + b.r0 * s >= 0 &&
                    p.top + (b.r1 + 1) * s <= 480)
            << "rows " << r0 << ".." << r1 << " (" << b << ") leave the screen";
        const int y0 = std::max(0, static_cast<int>(std::floor(p.top + r0 * s)));
        const int y1 = std::min(479, static_cast<int>(std::ceil(p.top + (last + 1) * s)) - 1);
        ExpectReadable(u.file, p.left, p.top, s, y0, y1, u.narrowShare);
      }
    }
  }
}

TEST(LetteringReadable, OnTheRenderedFrame) {
  // The reduced pictures drawn by the game's renderer (offscreen OpenGL) where the field and the
  // menus draw them, read back from the frame; the emulation above must agree with it too.
  static std::map<std::string, std::vector<unsigned char>> bytes;
  platform::testing::Reset();
  platform::Graphics(640, 480, 0, 60, 0);
  ASSERT_TRUE(platform::testing::DisplayOpen());
  struct Draw {
    const char* file;
    float x, y, s;
  };
  const std::vector<std::vector<Draw>> frames = {
      {{"gfx2/brantomex.png", 190, 450, 0.6f}, {"gfx2/ledplayer1.png", 30, 0, 0.4f}, {"gfx2/ledcomputer.png", 460, 0, 0.4f}},
      {{"gfx2/kivarlumosinegames.png", 190, 420, 0.6f}, {"gfx2/ledplayer2.png", 460, 0, 0.4f}}};
  for (const std::vector<Draw>& frame : frames) {
    platform::Cls();
    platform::SetBlend(platform::ALPHABLEND);
    platform::SetAlpha(1);
    for (const Draw& d : frame) {
      std::vector<unsigned char>& b = bytes[d.file];
      if (b.empty()) {
        std::ifstream in(std::string(QUILLON_SOURCE_DIR) + "/assets/" + d.file, std::ios::binary);
        b.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        platform::IncbinRegister(d.file, b.data(), static_cast<int>(b.size()));
      }
      platform::SetScale(d.s, d.s);
      platform::DrawImage(platform::LoadImage(std::string("incbin::") + d.file, -1), d.x, d.y);
    }
    platform::SetScale(1, 1);
    platform::Flip(-1);
    const std::vector<std::uint8_t> px = platform::testing::ReadPixels();
    ASSERT_EQ(px.size(), 640u * 480u * 4u);
    for (const Draw& d : frame) {
      SCOPED_TRACE(d.file);
      const Image& img = Picture(d.file);
      const Frame emulated = DrawBilinear(img, d.x, d.y, d.s);
      Frame shown = emulated;
      int off = 0;
      for (int y = shown.y0; y < shown.y0 + shown.h; ++y)
        for (int x = shown.x0; x < shown.x0 + shown.w; ++x) {
          if (x < 0 || x >= 640 || y < 0 || y >= 480) continue;
          const std::uint8_t* p = &px[(static_cast<size_t>(y) * 640 + x) * 4];
          double& l = shown.lum[static_cast<size_t>(y - shown.y0) * shown.w + (x - shown.x0)];
          l = std::max({p[0], p[1], p[2]}) / 255.0;
          off += std::fabs(l - emulated.at(x, y)) > 8 / 255.0 ? 1 : 0;
        }
      EXPECT_LE(off, shown.w * shown.h / 100) << "the emulated drawing matches the renderer";
      ExpectReads(d.file, Compare(shown, DrawAveraged(img, d.x, d.y, d.s), 0, 479), 0.05);
    }
  }
  platform::EndGraphics();
  platform::testing::Reset();
}
