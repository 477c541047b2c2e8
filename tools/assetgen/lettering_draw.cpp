/*
 * Implements the lettering's drawing primitives. Glyph outlines are read unhinted through FreeType
 * and flattened into polygons, then scanline-rasterised onto a supersampled Grid. Exact Euclidean
 * or chessboard distance transforms turn that 0/1 grid into a signed field in picture pixels, and
 * a square-capped distance serves the stroke alphabet's segments. Merge samples grids down to
 * pixel resolution, Canvas::Over paints into premultiplied doubles, and ToPicture converts them to
 * bytes in one of three stores. Expect and Fail only count misses in one process-wide counter.
 */
#include "lettering_draw.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace assetgen::lettering {

// Applies t to every vertex, keeping each contour's order and vertex count.
Shape Transform(const Shape& s, const Affine& t) {
  Shape out;
  out.reserve(s.size());
  for (const Contour& c : s) {
    Contour o;
    o.reserve(c.size());
    for (const Vec& p : c) o.push_back(t(p));
    out.push_back(std::move(o));
  }
  return out;
}

namespace {
// sin and cos of t in [0, 2 pi) by octant reduction and Taylor series: + - * / only.
void SinCos(double t, double& s, double& c) {
  constexpr double kHalfPi = 1.5707963267948966;
  // Each subtraction of pi/2 moves one quadrant on; t must lie in [0, 2 pi) so the quadrant stays
  // 0..3. Example: t = pi leaves t near 0 in quadrant 2, giving s = 0 and c = -1.
  int quadrant = 0;
  while (t >= kHalfPi) {
    t -= kHalfPi;
    ++quadrant;
  }
  // Above pi/4 the series runs on the complement, whose sine and cosine are the wanted cosine and
  // sine, so x never exceeds pi/4.
  const bool upper = t > 0.5 * kHalfPi;
  const double x = upper ? kHalfPi - t : t, x2 = x * x;
  double sn = 0, cs = 0, termS = x, termC = 1;
  for (int k = 0; k < 12; ++k) {
    sn += termS;
    cs += termC;
    // Each term is the previous one times -x^2 over the next two factorial factors: x, -x^3/3!,
    // x^5/5! for the sine and 1, -x^2/2!, x^4/4! for the cosine.
    termS *= -x2 / ((2 * k + 2) * (2 * k + 3));
    termC *= -x2 / ((2 * k + 1) * (2 * k + 2));
  }
  if (upper) std::swap(sn, cs);
  // A quarter turn maps (sin, cos) to (cos, -sin); each case applies that as many times as the
  // quadrant count.
  switch (quadrant) {
    case 0: s = sn, c = cs; break;
    case 1: s = cs, c = -sn; break;
    case 2: s = -sn, c = -cs; break;
    default: s = -cs, c = sn; break;
  }
}
}  // namespace

Shape Circle(Vec centre, double radius, int n) {
  Contour k;
  for (int i = 0; i < n; ++i) {
    double s, c;
    SinCos(6.283185307179586 * i / n, s, c);
    // y is subtracted because picture y points down, so growing angles run counter-clockwise on
    // screen.
    k.push_back({centre.x + radius * c, centre.y - radius * s});
  }
  return {k};
}

Box Bounds(const Shape& s) {
  // Starts inverted so the first point sets every side; an empty shape returns this inverted box,
  // with x0 above x1.
  Box b{1e300, 1e300, -1e300, -1e300};
  for (const Contour& c : s)
    for (const Vec& p : c) {
      b.x0 = std::min(b.x0, p.x);
      b.y0 = std::min(b.y0, p.y);
      b.x1 = std::max(b.x1, p.x);
      b.y1 = std::max(b.y1, p.y);
    }
  return b;
}

void Append(Shape& to, const Shape& from) { to.insert(to.end(), from.begin(), from.end()); }

// Example: from (0, 0)-(10, 6) onto (100, 50)-(120, 62) gives a = e = 2, c = 100, f = 50, so (10,
// 6) lands on (120, 62). b and d stay 0: no shear or rotation.
Affine FitBox(const Box& from, const Box& to) {
  Affine t;
  t.a = to.w() / from.w();
  t.e = to.h() / from.h();
  t.c = to.x0 - t.a * from.x0;
  t.f = to.y0 - t.e * from.y0;
  return t;
}

// ---------------------------------------------------------------------------------------------
// Fonts

namespace {

// Collects FreeType's outline callbacks into polygons. Each move starts a contour, lines append
// their end point, and curves are flattened into fixed steps; `last` is the pen point the next
// curve starts from.
struct Decomposer {
  Shape shape;
  Vec last;
  // FreeType's y points up; negating it gives the picture's downward y with the baseline at 0.
  static Vec P(const FT_Vector* v) { return {double(v->x), -double(v->y)}; }
  static int Move(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    d->shape.emplace_back();
    d->last = P(to);
    d->shape.back().push_back(d->last);
    return 0;
  }
  static int Line(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    d->last = P(to);
    d->shape.back().push_back(d->last);
    return 0;
  }
  static int Conic(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    const Vec a = d->last, b = P(control), c = P(to);
    constexpr int kSteps = 16;
    // Starts at step 1 because the start point is already the contour's last vertex; the final
    // step lands exactly on `to`.
    for (int i = 1; i <= kSteps; ++i) {
      const double t = double(i) / kSteps, u = 1 - t;
      d->shape.back().push_back({u * u * a.x + 2 * u * t * b.x + t * t * c.x,
                                 u * u * a.y + 2 * u * t * b.y + t * t * c.y});
    }
    d->last = c;
    return 0;
  }
  static int Cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    const Vec a = d->last, b = P(c1), c = P(c2), e = P(to);
    constexpr int kSteps = 20;
    // The same flattening for the cubic Bezier, with Bernstein weights k0..k3 over twenty steps.
    for (int i = 1; i <= kSteps; ++i) {
      const double t = double(i) / kSteps, u = 1 - t;
      const double k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
      d->shape.back().push_back({k0 * a.x + k1 * b.x + k2 * c.x + k3 * e.x,
                                 k0 * a.y + k1 * b.y + k2 * c.y + k3 * e.y});
    }
    d->last = e;
    return 0;
  }
};

// Directory part of QUILLON_FONT, or the current directory when the path has no slash; Serif looks
// for its file there.
std::string FontDir() {
  const std::string sans = QUILLON_FONT;
  const size_t slash = sans.rfind('/');
  return slash == std::string::npos ? std::string(".") : sans.substr(0, slash);
}

}  // namespace

Font::Font(const std::string& path) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("FreeType would not start");
  FT_Face face = nullptr;
  // The library is released here because no destructor runs for a constructor that throws.
  if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
    FT_Done_FreeType(lib);
    throw std::runtime_error("cannot open font " + path + " (Debian package fonts-dejavu-core)");
  }
  // The handles are kept as void pointers, so the header needs no FreeType types; each use casts
  // back.
  library_ = lib;
  face_ = face;
}

Font::~Font() {
  FT_Done_Face(static_cast<FT_Face>(face_));
  FT_Done_FreeType(static_cast<FT_Library>(library_));
}

double Font::UnitsPerEm() const { return static_cast<FT_Face>(face_)->units_per_EM; }

static FT_GlyphSlot LoadUnscaled(void* faceHandle, char32_t c) {
  FT_Face face = static_cast<FT_Face>(faceHandle);
  const FT_UInt index = FT_Get_Char_Index(face, c);
  // Index 0 is FreeType's missing-glyph index, so a character the face lacks throws.
  if (index == 0) throw std::runtime_error("font lacks a glyph");
  // Font units, no hinting: the outline is the designer's, whatever FreeType's version.
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
    throw std::runtime_error("cannot load a glyph");
  // The slot belongs to the face and the next load overwrites it, so callers must finish reading
  // it first.
  return face->glyph;
}

Shape Font::Glyph(char32_t c) const {
  // A space yields no contours and never touches the face.
  if (c == U' ') return {};
  FT_GlyphSlot slot = LoadUnscaled(face_, c);
  // Zeroed shift and delta leave points in unscaled font units; the captureless lambdas convert to
  // the plain function pointers FreeType takes.
  FT_Outline_Funcs funcs{};
  funcs.move_to = [](const FT_Vector* to, void* u) { return Decomposer::Move(to, u); };
  funcs.line_to = [](const FT_Vector* to, void* u) { return Decomposer::Line(to, u); };
  funcs.conic_to = [](const FT_Vector* c1, const FT_Vector* to, void* u) {
    return Decomposer::Conic(c1, to, u);
  };
  funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
    return Decomposer::Cubic(c1, c2, to, u);
  };
  Decomposer d;
  if (FT_Outline_Decompose(&slot->outline, &funcs, &d) != 0)
    throw std::runtime_error("cannot read a glyph outline");
  return d.shape;
}

// Loads the glyph again to read its advance in font units; a character the face lacks throws here
// too, spaces included.
double Font::Advance(char32_t c) const { return double(LoadUnscaled(face_, c)->metrics.horiAdvance); }

// Each face is opened on the first call and kept until exit as a function-local static.
const Font& Sans() {
  static const Font font(QUILLON_FONT);
  return font;
}

const Font& Serif() {
  static const Font font(FontDir() + "/DejaVuSerif-Bold.ttf");
  return font;
}

// Glyphs are only shifted right by the pen, which then moves by advance plus tracking. Example:
// advances of 1200 with tracking 50 put the second glyph at 1250 and the third at 2500.
std::vector<Shape> LayoutLine(const Font& font, const std::u32string& text, double tracking) {
  std::vector<Shape> out;
  double pen = 0;
  for (char32_t c : text) {
    Affine t;
    t.c = pen;
    out.push_back(Transform(font.Glyph(c), t));
    pen += font.Advance(c) + tracking;
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Fields

Grid::Grid(int x0_, int y0_, int pixelsW, int pixelsH, int s)
    : S(s), x0(x0_), y0(y0_), w(pixelsW * s), h(pixelsH * s), v(static_cast<size_t>(w) * h, 0.f) {}

// Scans each sample row at its centre y and collects crossings, +1 for edges running toward larger
// y and -1 otherwise. Samples between consecutive crossings are filled wherever the running
// winding is nonzero. Samples are only ever set to 1, so the grid must start at 0.
void Rasterize(const Shape& shape, Grid& grid) {
  struct Cross {
    double x;
    int dir;
  };
  std::vector<Cross> xs;
  for (int j = 0; j < grid.h; ++j) {
    const double y = grid.Y(j);
    xs.clear();
    for (const Contour& c : shape) {
      const size_t n = c.size();
      for (size_t k = 0; k < n; ++k) {
        const Vec p = c[k], q = c[(k + 1) % n];
        // Horizontal edges never cross a row centre and would divide by zero below.
        if (p.y == q.y) continue;
        const bool up = p.y < q.y;
        const double lo = up ? p.y : q.y, hi = up ? q.y : p.y;
        // The half-open [lo, hi) counts a vertex shared by two edges once, so a row through it
        // does not double a crossing.
        if (y < lo || y >= hi) continue;
        xs.push_back({p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y), up ? 1 : -1});
      }
    }
    // Ties are ordered by direction so the spans do not depend on contour order.
    std::sort(xs.begin(), xs.end(), [](const Cross& a, const Cross& b) {
      return a.x < b.x || (a.x == b.x && a.dir < b.dir);
    });
    int winding = 0;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      winding += xs[k].dir;
      if (winding == 0) continue;
      // Sample i has its centre at x0 + (i + 0.5) / S, so the ceiling is the first sample centred
      // at or right of the crossing. Example: x0 = 10, S = 8, crossing at 11 gives 7.5, first
      // sample 8, centred at 11.0625.
      const double a = (xs[k].x - grid.x0) * grid.S - 0.5, b = (xs[k + 1].x - grid.x0) * grid.S - 0.5;
      const int i0 = std::max(0, static_cast<int>(std::ceil(a)));
      const int i1 = std::min(grid.w, static_cast<int>(std::ceil(b)));
      for (int i = i0; i < i1; ++i) grid.at(i, j) = 1.f;
    }
  }
}

namespace {

// Marks samples without the feature; any real squared distance inside a grid is smaller.
constexpr double kFar = 1e12;

// Squared distance transform of one line (Felzenszwalb and Huttenlocher).
void Dt1d(const double* f, int n, double* d, int* v, double* z) {
  int k = 0;
  v[0] = 0;
  z[0] = -1e300;
  z[1] = 1e300;
  for (int q = 1; q < n; ++q) {
    // s is where q's parabola meets v[k]'s; while that lies left of v[k]'s own boundary, v[k] is
    // hidden and dropped.
    double s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
    while (s <= z[k]) {
      --k;
      s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = 1e300;
  }
  // Reads the envelope: d[q] = min over p of (q - p)^2 + f[p], found in linear time.
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < q) ++k;
    d[q] = double(q - v[k]) * (q - v[k]) + f[v[k]];
  }
}

// Squared distance (in samples) of every sample to the nearest sample whose value equals `feature`.
std::vector<double> SquaredDistance(const Grid& g, float feature) {
  // Transforms every column, then every row of the column results, giving the exact squared
  // Euclidean distance in samples. The scratch arrays fit the longer side so both passes share
  // them; z needs one extra boundary.
  const int w = g.w, h = g.h, n = std::max(w, h);
  std::vector<double> out(static_cast<size_t>(w) * h);
  std::vector<double> f(n), d(n), z(n + 1);
  std::vector<int> v(n);
  for (int i = 0; i < w; ++i) {
    for (int j = 0; j < h; ++j) f[j] = g.at(i, j) == feature ? 0.0 : kFar;
    Dt1d(f.data(), h, d.data(), v.data(), z.data());
    for (int j = 0; j < h; ++j) out[static_cast<size_t>(j) * w + i] = d[j];
  }
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) f[i] = out[static_cast<size_t>(j) * w + i];
    Dt1d(f.data(), w, d.data(), v.data(), z.data());
    for (int i = 0; i < w; ++i) out[static_cast<size_t>(j) * w + i] = d[i];
  }
  return out;
}

// Two raster passes of a chamfer with all eight neighbours at cost 1 give the Chebyshev distance
// in samples. The forward pass takes left, upper-left, up and upper-right, and the backward pass
// the mirrored four. Example: a feature two across and one down is at 2.
std::vector<double> ChessDistance(const Grid& g, float feature) {
  const int w = g.w, h = g.h;
  std::vector<double> d(static_cast<size_t>(w) * h);
  auto D = [&](int i, int j) -> double& { return d[static_cast<size_t>(j) * w + i]; };
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) D(i, j) = g.at(i, j) == feature ? 0.0 : kFar;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      double m = D(i, j);
      if (i > 0) m = std::min(m, D(i - 1, j) + 1);
      if (j > 0) {
        m = std::min(m, D(i, j - 1) + 1);
        if (i > 0) m = std::min(m, D(i - 1, j - 1) + 1);
        if (i + 1 < w) m = std::min(m, D(i + 1, j - 1) + 1);
      }
      D(i, j) = m;
    }
  for (int j = h - 1; j >= 0; --j)
    for (int i = w - 1; i >= 0; --i) {
      double m = D(i, j);
      if (i + 1 < w) m = std::min(m, D(i + 1, j) + 1);
      if (j + 1 < h) {
        m = std::min(m, D(i, j + 1) + 1);
        if (i + 1 < w) m = std::min(m, D(i + 1, j + 1) + 1);
        if (i > 0) m = std::min(m, D(i - 1, j + 1) + 1);
      }
      D(i, j) = m;
    }
  return d;
}

}  // namespace

void SignedDistance(Grid& grid) {
  const std::vector<double> toInside = SquaredDistance(grid, 1.f);
  const std::vector<double> toOutside = SquaredDistance(grid, 0.f);
  for (size_t k = 0; k < grid.v.size(); ++k) {
    const bool inside = grid.v[k] != 0.f;
    const double dist = inside ? std::sqrt(toOutside[k]) : std::sqrt(toInside[k]);
    // Subtracting half a sample puts zero midway between an inside and an outside sample, and
    // dividing by S gives picture pixels. Example: at S = 8 an outside sample next to the shape
    // gets 0.0625, its inside neighbour -0.0625.
    grid.v[k] = static_cast<float>((inside ? -(dist - 0.5) : (dist - 0.5)) / grid.S);
  }
}

// Same signing as SignedDistance, so level sets are squares instead of circles.
void SignedChebyshev(Grid& grid) {
  const std::vector<double> toInside = ChessDistance(grid, 1.f);
  const std::vector<double> toOutside = ChessDistance(grid, 0.f);
  for (size_t k = 0; k < grid.v.size(); ++k) {
    const bool inside = grid.v[k] != 0.f;
    const double dist = inside ? toOutside[k] : toInside[k];
    grid.v[k] = static_cast<float>((inside ? -(dist - 0.5) : (dist - 0.5)) / grid.S);
  }
}

// Turns a field back into a 0/1 mask, so a shape grown or shrunk by `level` can be measured again.
void Threshold(Grid& grid, double level) {
  for (float& x : grid.v) x = x <= level ? 1.f : 0.f;
}

// Snaps the shape's bounds outward to whole pixels and pads them by margin pixels; the grid spans
// exactly that padded box.
Grid ShapeField(const Shape& shape, int margin, int S) {
  const Box b = Bounds(shape);
  const int x0 = static_cast<int>(std::floor(b.x0)) - margin;
  const int y0 = static_cast<int>(std::floor(b.y0)) - margin;
  const int x1 = static_cast<int>(std::ceil(b.x1)) + margin;
  const int y1 = static_cast<int>(std::ceil(b.y1)) + margin;
  Grid g(x0, y0, x1 - x0, y1 - y0, S);
  Rasterize(shape, g);
  SignedDistance(g);
  return g;
}

// Each sample at or below level stretches the box toward its four neighbours, up to where the
// field crosses level; at the grid border the sample centre itself counts. With no such sample the
// box stays inverted.
Box LevelBox(const Grid& g, double level) {
  Box b{1e300, 1e300, -1e300, -1e300};
  // Interpolate the crossing between a sample inside and its outside neighbour.
  auto cross = [&](double inside, double outside) {
    // Linear interpolation clamped to [0, 1], so a neighbour that is also inside is never passed.
    // Example: level 0, v = -0.02, neighbour 0.04 gives t = 1/3, which is 1/24 pixel at S = 8.
    const double t = (level - inside) / (outside - inside);
    return std::clamp(t, 0.0, 1.0) / g.S;
  };
  for (int j = 0; j < g.h; ++j)
    for (int i = 0; i < g.w; ++i) {
      const double v = g.at(i, j);
      if (v > level) continue;
      const double x = g.X(i), y = g.Y(j);
      const double l = i > 0 ? x - cross(v, g.at(i - 1, j)) : x;
      const double r = i + 1 < g.w ? x + cross(v, g.at(i + 1, j)) : x;
      const double t = j > 0 ? y - cross(v, g.at(i, j - 1)) : y;
      const double bt = j + 1 < g.h ? y + cross(v, g.at(i, j + 1)) : y;
      b.x0 = std::min(b.x0, l);
      b.x1 = std::max(b.x1, r);
      b.y0 = std::min(b.y0, t);
      b.y1 = std::max(b.y1, bt);
    }
  return b;
}

// Loops over pixels that are both in the field and under the grid; the minimum makes overlapping
// shapes a union.
void Merge(Field& field, const Grid& g) {
  const int half = g.S / 2;
  for (int y = std::max(0, g.y0); y < std::min(field.h, g.y0 + g.h / g.S); ++y)
    for (int x = std::max(0, g.x0); x < std::min(field.w, g.x0 + g.w / g.S); ++x) {
      // For even S a pixel centre falls between samples (x - x0) S + S/2 - 1 and the next, so the
      // 2 by 2 average reads the field there. Example: S = 8 takes samples 3 and 4, centred at
      // 3.5/8 and 4.5/8.
      const int i = (x - g.x0) * g.S + half - 1, j = (y - g.y0) * g.S + half - 1;
      const double v = 0.25 * ((double(g.at(i, j)) + g.at(i + 1, j)) + (double(g.at(i, j + 1)) + g.at(i + 1, j + 1)));
      float& f = field.at(x, y);
      f = std::min(f, static_cast<float>(v));
    }
}

// ---------------------------------------------------------------------------------------------
// Strokes

std::vector<Segment> LayoutStrokes(const std::u32string& text, double gap, double space) {
  // A blank only adds space, with no gap. Each letter is shifted by the pen, which then moves by
  // width plus gap; for example, a letter 4 wide with gap 1.2 starts the next at 5.2.
  std::vector<Segment> out;
  double pen = 0;
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] == U' ') {
      pen += space;
      continue;
    }
    const StrokeGlyph& g = Stroke(text[k]);
    for (const Segment& s : g.segments) out.push_back({{s.a.x + pen, s.a.y}, {s.b.x + pen, s.b.y}});
    pen += g.width + gap;
  }
  return out;
}

namespace {
// The projection is clamped so ends measure as points; a zero-length segment measures to its a.
double PointSegmentDistance(Vec p, const Segment& s) {
  const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = p.x - (s.a.x + t * dx), ey = p.y - (s.a.y + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}
}  // namespace

// Ends are tested against the unshortened input, so the result does not depend on segment order.
// Example: cut 0.3 turns (0, 0)-(0, 6), touched at both ends, into (0, 0.3)-(0, 5.7).
std::vector<Segment> Segmented(const std::vector<Segment>& segs, double cut) {
  std::vector<Segment> out;
  for (size_t k = 0; k < segs.size(); ++k) {
    Segment s = segs[k];
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    // A zero-length segment has no direction to cut along, so it is kept as it is.
    if (len <= 0) {
      out.push_back(s);
      continue;
    }
    bool touchA = false, touchB = false;
    for (size_t m = 0; m < segs.size(); ++m) {
      if (m == k) continue;
      // A touch anywhere along another segment counts, within 1e-6 for rounding.
      if (PointSegmentDistance(s.a, segs[m]) < 1e-6) touchA = true;
      if (PointSegmentDistance(s.b, segs[m]) < 1e-6) touchB = true;
    }
    const double ux = dx / len, uy = dy / len;
    if (touchA) s.a = {s.a.x + ux * cut, s.a.y + uy * cut};
    if (touchB) s.b = {s.b.x - ux * cut, s.b.y - uy * cut};
    out.push_back(s);
  }
  return out;
}

Box Bounds(const std::vector<Segment>& segs) {
  Box b{1e300, 1e300, -1e300, -1e300};
  for (const Segment& s : segs)
    for (const Vec& p : {s.a, s.b}) {
      b.x0 = std::min(b.x0, p.x);
      b.y0 = std::min(b.y0, p.y);
      b.x1 = std::max(b.x1, p.x);
      b.y1 = std::max(b.y1, p.y);
    }
  return b;
}

std::vector<Segment> Transform(const std::vector<Segment>& segs, const Affine& t) {
  std::vector<Segment> out;
  out.reserve(segs.size());
  for (const Segment& s : segs) out.push_back({t(s.a), t(s.b)});
  return out;
}

// In each segment's own frame, along is how far p lies past the half-length and across how far it
// lies off the line. The larger of the two gives box-shaped level sets. Example: for (0, 0)-(4,
// 0), p = (5, 1) gives 1, and p = (2, 0.5) gives 0.5.
double BoxDistance(const std::vector<Segment>& segs, Vec p) {
  double best = 1e300;
  for (const Segment& s : segs) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    const double mx = 0.5 * (s.a.x + s.b.x), my = 0.5 * (s.a.y + s.b.y);
    double along, across;
    if (len > 0) {
      const double ux = dx / len, uy = dy / len;
      along = std::fabs((p.x - mx) * ux + (p.y - my) * uy) - 0.5 * len;
      across = std::fabs(-(p.x - mx) * uy + (p.y - my) * ux);
    } else {
      along = std::fabs(p.x - mx);
      across = std::fabs(p.y - my);
    }
    // across is never negative, so the distance never drops below 0, even inside a stroke.
    best = std::min(best, std::max(along, across));
  }
  return best;
}

// Pixels outside the bounds grown by margin, or outside the field, keep 1e6 and read as far away.
Field StrokeField(const std::vector<Segment>& segs, int w, int h, double margin) {
  Field f(w, h, 1e6f);
  const Box b = Bounds(segs);
  const int x0 = std::max(0, static_cast<int>(std::floor(b.x0 - margin)));
  const int y0 = std::max(0, static_cast<int>(std::floor(b.y0 - margin)));
  const int x1 = std::min(w, static_cast<int>(std::ceil(b.x1 + margin)));
  const int y1 = std::min(h, static_cast<int>(std::ceil(b.y1 + margin)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) f.at(x, y) = static_cast<float>(BoxDistance(segs, {x + 0.5, y + 0.5}));
  return f;
}

// ---------------------------------------------------------------------------------------------
// Colour and canvas

Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Reads 0xRRGGBB, with each channel divided by 255.
Rgb Hex(std::uint32_t rgb) {
  return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0};
}

// Needs at least two stops. Example: three stops and t = 0.75 give 1.5, mixing stops 1 and 2
// equally; t = 1 picks pair 1 at weight 1, which is the last stop.
Rgb Gradient(const std::vector<Rgb>& stops, double t) {
  t = Clamp01(t) * (stops.size() - 1);
  const size_t k = std::min(stops.size() - 2, static_cast<size_t>(t));
  return Mix(stops[k], stops[k + 1], t - k);
}

double Clamp01(double x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }

double Smooth(double e0, double e1, double x) {
  // Dividing by e1 - e0 also works when e0 exceeds e1; the ramp then runs the other way.
  const double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Example: with lo 2, hi 4 and soft 1, x = 4.5 is halfway into the soft edge, so the result is 1 -
// 0.5 = 0.5.
double Band(double x, double lo, double hi, double soft) {
  if (x < lo) return 1 - Smooth(0, soft, lo - x);
  if (x > hi) return 1 - Smooth(0, soft, x - hi);
  return 1;
}

void Canvas::Over(int x, int y, Rgb c, double a) {
  // Zero or negative alpha leaves the pixel untouched; alpha above 1 is clamped. Colour and alpha
  // each become source times a plus destination times 1 - a.
  if (a <= 0) return;
  a = Clamp01(a);
  double* q = at(x, y);
  q[0] = c.r * a + q[0] * (1 - a);
  q[1] = c.g * a + q[1] * (1 - a);
  q[2] = c.b * a + q[2] * (1 - a);
  q[3] = a + q[3] * (1 - a);
}

namespace {
std::uint8_t Byte(double v) {
  // Adding one half before truncating rounds to the nearest value, clamped to 0..255.
  v = v * 255 + 0.5;
  if (v < 0) return 0;
  if (v >= 255) return 255;
  return static_cast<std::uint8_t>(v);
}
}  // namespace

Picture ToPicture(const Canvas& canvas, Store store, double k) {
  Picture pic(canvas.w, canvas.h);
  for (int y = 0; y < canvas.h; ++y)
    for (int x = 0; x < canvas.w; ++x) {
      const double* q = canvas.at(x, y);
      std::uint8_t* o = pic.at(x, y);
      // Alpha is rounded first. Colour is un-premultiplied by the unrounded alpha, capped at 1,
      // then scaled by the store; Straight keeps scale 1.
      const std::uint8_t a = Byte(q[3]);
      o[3] = a;
      if (a == 0) continue;  // transparent pixels stay black
      double hue[3];
      for (int c = 0; c < 3; ++c) hue[c] = std::min(1.0, q[c] / q[3]);
      double scale = 1;
      // Example: with k = 1.75, alpha 102 scales the colour by 0.7, and from alpha 146 up the
      // colour is full.
      if (store == Store::Dimmed) scale = std::min(1.0, k * a / 255.0);
      if (store == Store::Premultiplied) scale = a / 255.0;
      for (int c = 0; c < 3; ++c) o[c] = Byte(hue[c] * scale);
    }
  return pic;
}

PixelExtent AlphaExtent(const Picture& p, int minAlpha, int x0, int y0, int x1, int y1) {
  // A negative x1 or y1 stands for the last column or row; bounds are inclusive, and no qualifying
  // pixel leaves the extent empty.
  if (x1 < 0) x1 = p.width - 1;
  if (y1 < 0) y1 = p.height - 1;
  PixelExtent e;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (p.at(x, y)[3] >= minAlpha) {
        e.c0 = std::min(e.c0, x);
        e.c1 = std::max(e.c1, x);
        e.r0 = std::min(e.r0, y);
        e.r1 = std::max(e.r1, y);
      }
  return e;
}

namespace {
// One counter for the whole process, shared by Fail and Failures.
int& FailureCount() {
  static int count = 0;
  return count;
}
}  // namespace

// Reports and counts without throwing, so generation carries on.
void Fail(const std::string& message) {
  std::fprintf(stderr, "lettering: %s\n", message.c_str());
  ++FailureCount();
}

int Failures() { return FailureCount(); }

void Expect(const std::string& what, const PixelExtent& got, int c0, int r0, int c1, int r1) {
  // All four sides must match exactly; one pixel off is a miss.
  if (got.c0 == c0 && got.r0 == r0 && got.c1 == c1 && got.r1 == r1) return;
  Fail(what + ": columns " + std::to_string(got.c0) + ".." + std::to_string(got.c1) +
                           " rows " + std::to_string(got.r0) + ".." + std::to_string(got.r1) +
                           ", wanted columns " + std::to_string(c0) + ".." + std::to_string(c1) + " rows " +
                           std::to_string(r0) + ".." + std::to_string(r1));
}

void Save(const std::string& outDir, const std::string& name, const Picture& picture) {
  WritePng(outDir + "/" + name, picture);
}

}  // namespace assetgen::lettering
