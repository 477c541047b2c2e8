#pragma once
// Drawing helpers shared by the picture makers: a float canvas with premultiplied colour, signed
// distances of simple shapes, anti-aliased coverage, neon colour ramps along a tube's cross
// section, Gaussian glows, and pixel masks for pictures whose opaque shape is fixed exactly.
//
// Coordinates are continuous: pixel (x, y) covers [x, x + 1) x [y, y + 1), its centre is at
// (x + 0.5, y + 0.5). All arithmetic is plain double math in a fixed order, so the output is the
// same on every run.
#include <cstdint>
#include <vector>

#include "common.h"

namespace assetgen {

struct Vec2 {
  double x = 0;
  double y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
double Length(Vec2 v);
double Dot(Vec2 a, Vec2 b);

// A colour with channels on the 0..255 scale (not premultiplied).
struct Rgb {
  double r = 0;
  double g = 0;
  double b = 0;
};
Rgb Mix(Rgb a, Rgb b, double t);  // a at t = 0, b at t = 1

// Piecewise-linear colour ramp: stops sorted by position.
struct Ramp {
  struct Stop {
    double at;
    Rgb colour;
  };
  std::vector<Stop> stops;
  Rgb At(double t) const;
};

double Clamp01(double v);
double Smoothstep(double edge0, double edge1, double v);
double Lerp(double a, double b, double t);
// Piecewise-linear interpolation through (xs[i], ys[i]), xs ascending; clamped at both ends.
double Interpolate(const std::vector<double>& xs, const std::vector<double>& ys, double x);

// Signed distances (negative inside).
double SdCircle(Vec2 p, Vec2 centre, double radius);
double SdBox(Vec2 p, Vec2 min, Vec2 max);
double SdRoundBox(Vec2 p, Vec2 min, Vec2 max, double radius);
double SdCapsule(Vec2 p, Vec2 centre, double halfWidth, double halfHeight);  // ends are half discs
double DistanceToSegment(Vec2 p, Vec2 a, Vec2 b);

// Pixel coverage of a shape from its signed distance at the pixel centre (one pixel of linear
// anti-aliasing), or by averaging an inside test over n x n sample points.
double CoverageFromDistance(double sd);
template <typename Inside>
double Supersample(int x, int y, int n, Inside inside) {
  int hits = 0;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const Vec2 p{x + (i + 0.5) / n, y + (j + 0.5) / n};
      if (inside(p)) ++hits;
    }
  }
  return static_cast<double>(hits) / (n * n);
}

// A polyline through straight pieces and tessellated arcs, for strokes and tubes.
class Path {
 public:
  void MoveTo(Vec2 p);
  void LineTo(Vec2 p);
  // Arc about `centre` from angle a0 to a1 (radians, y down), continuing from the current point.
  void ArcTo(Vec2 centre, double radius, double a0, double a1, int segments);
  struct Nearest {
    double distance;
    double along;  // arc length from the start to the nearest point
  };
  Nearest Closest(Vec2 p) const;
  double TotalLength() const;
  const std::vector<Vec2>& Points() const { return points_; }

 private:
  std::vector<Vec2> points_;
};

// Float picture with premultiplied colour, channels 0..1.
struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<double> px;  // r, g, b, a per pixel
  Canvas() = default;
  Canvas(int w, int h) : width(w), height(h), px(static_cast<size_t>(w) * h * 4, 0.0) {}
  double* at(int x, int y) { return &px[(static_cast<size_t>(y) * width + x) * 4]; }
  const double* at(int x, int y) const { return &px[(static_cast<size_t>(y) * width + x) * 4]; }
  double alpha(int x, int y) const { return at(x, y)[3]; }
  // Porter-Duff "over" of a straight colour with the given alpha (0..1).
  void Over(int x, int y, Rgb colour, double alpha);
  // Additive light (premultiplied colour times alpha added, alpha added), clamped at 1.
  void Add(int x, int y, Rgb colour, double alpha);
  void Set(int x, int y, Rgb colour, double alpha);  // replaces the pixel
  Rgb StraightColour(int x, int y) const;            // black where alpha is 0
  void Scale(double factor);                         // every channel, alpha included
  void Clamp();                                      // channels to 0..1, colour to at most alpha
};

// Separable Gaussian blur of every channel; outside the picture counts as empty.
Canvas GaussianBlur(const Canvas& in, double sigma);
// Copies `from` into `to` at (dx, dy) by "over", or by addition.
void DrawOver(Canvas& to, const Canvas& from, int dx, int dy);
void DrawAdd(Canvas& to, const Canvas& from, int dx, int dy);
double MaxAlpha(const Canvas& c);

// The 8-bit picture of a canvas. Premultiplied keeps the stored colour multiplied by alpha;
// otherwise colour is divided back out. Fully transparent pixels come out black either way.
Picture ToPicture(const Canvas& c, bool premultiplied);
// 8-bit alpha value the canvas alpha will be written as.
int Alpha8(double a);

// A set of pixels, for shapes given pixel by pixel.
struct Mask {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> on;
  Mask() = default;
  Mask(int w, int h) : width(w), height(h), on(static_cast<size_t>(w) * h, 0) {}
  bool get(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && on[static_cast<size_t>(y) * width + x];
  }
  void set(int x, int y, bool v = true) { on[static_cast<size_t>(y) * width + x] = v ? 1 : 0; }
  // Sets columns x0..x1 (inclusive) in rows y0..y1 (inclusive).
  void Span(int y0, int y1, int x0, int x1);
  int Count() const;
};

// Euclidean distance from each pixel centre to the nearest pixel centre where `target` is set
// (0 on the target; large where the target is empty). Exact squared transform, row then column.
std::vector<double> DistanceTo(const Mask& target);
// Signed distance to the mask's edge, measured between pixel centres: positive inside (distance
// to the nearest outside pixel, minus one half), negative outside.
std::vector<double> SignedDistance(const Mask& m);

// Forces the opaque set (8-bit alpha 128 or more) of a canvas to be exactly `m`: alpha inside is
// raised to at least 128, alpha outside lowered to at most 127, colour scaled along. Returns how
// many pixels had to change.
int EnforceOpaque(Canvas& c, const Mask& m, int dx = 0, int dy = 0);

// A deterministic hash-based value in [0, 1) for integer coordinates and a seed.
double Hash01(std::uint32_t a, std::uint32_t b, std::uint32_t seed);
// Smooth periodic noise in [-1, 1] along a circle: `turns` is the angle in turns (0..1).
double PeriodicNoise(double turns, int cells, std::uint32_t seed);

}  // namespace assetgen
