/*
 * Implements the float drawing layer behind the picture makers. Shapes give signed distances that
 * become coverage, and coverage with a colour is composited into a premultiplied Canvas. Canvases
 * are blurred and combined with DrawOver or DrawAdd, and ToPicture produces the 8-bit bytes the
 * writers save. Masks fix a shape pixel by pixel: SignedDistance turns them into distances, and
 * EnforceOpaque makes the 8-bit opaque set of a finished canvas match one exactly. Hash01 and
 * PeriodicNoise give repeatable variation keyed by integers and a seed.
 */
#include "draw.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace assetgen {

double Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
double Lerp(double a, double b, double t) { return a + (b - a) * t; }
// Cubic ease: 0 at or below edge0, 1 at or above edge1, 0.5 halfway. edge0 and edge1 must differ.
double Smoothstep(double edge0, double edge1, double v) {
  const double t = Clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

// xs must be nonempty, ascending and no longer than ys. The scan stops at the first xs[i] not
// below x, so x = 1.5 with xs {0, 1, 2} lerps between entries 1 and 2 at t = 0.5.
double Interpolate(const std::vector<double>& xs, const std::vector<double>& ys, double x) {
  if (x <= xs.front()) return ys.front();
  if (x >= xs.back()) return ys.back();
  size_t i = 1;
  while (xs[i] < x) ++i;
  const double t = (x - xs[i - 1]) / (xs[i] - xs[i - 1]);
  return Lerp(ys[i - 1], ys[i], t);
}

Rgb Mix(Rgb a, Rgb b, double t) { return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t)}; }

// Does the same clamped piecewise-linear lookup as Interpolate, over colour stops. stops must be
// nonempty and sorted by position.
Rgb Ramp::At(double t) const {
  if (t <= stops.front().at) return stops.front().colour;
  if (t >= stops.back().at) return stops.back().colour;
  size_t i = 1;
  while (stops[i].at < t) ++i;
  const double u = (t - stops[i - 1].at) / (stops[i].at - stops[i - 1].at);
  return Mix(stops[i - 1].colour, stops[i].colour, u);
}

double SdCircle(Vec2 p, Vec2 centre, double radius) { return Length(p - centre) - radius; }

// q is how far the point lies beyond each half extent. Outside, the result is the length of q's
// positive part. Inside, it is the larger of qx and qy, so a point 1 px inside the nearest edge
// gives -1.
double SdBox(Vec2 p, Vec2 min, Vec2 max) {
  const Vec2 c = (min + max) * 0.5;
  const Vec2 h = (max - min) * 0.5;
  const double qx = std::fabs(p.x - c.x) - h.x;
  const double qy = std::fabs(p.y - c.y) - h.y;
  const double ox = std::max(qx, 0.0);
  const double oy = std::max(qy, 0.0);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0);
}

// Shrinks the box by radius and then subtracts radius, which rounds the corners with that radius
// and leaves the straight edges where they were.
double SdRoundBox(Vec2 p, Vec2 min, Vec2 max, double radius) {
  return SdBox(p, min + Vec2{radius, radius}, max - Vec2{radius, radius}) - radius;
}

double DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const double len2 = Dot(ab, ab);
  // A zero-length segment falls back to its start point.
  double t = len2 > 0 ? Dot(p - a, ab) / len2 : 0.0;
  t = Clamp01(t);
  return Length(p - (a + ab * t));
}

double SdCapsule(Vec2 p, Vec2 centre, double halfWidth, double halfHeight) {
  // Length of the straight core. When halfWidth is at most halfHeight, it is zero and the capsule
  // is a circle of radius halfHeight.
  const double straight = std::max(halfWidth - halfHeight, 0.0);
  return DistanceToSegment(p, centre - Vec2{straight, 0}, centre + Vec2{straight, 0}) - halfHeight;
}

// Linear ramp one pixel wide centred on the edge: sd -0.5 or less gives 1, 0 gives 0.5, and 0.5 or
// more gives 0.
double CoverageFromDistance(double sd) { return Clamp01(0.5 - sd); }

void Path::MoveTo(Vec2 p) {
  points_.clear();
  points_.push_back(p);
}

void Path::LineTo(Vec2 p) { points_.push_back(p); }

// segments must be positive. The point at a0 is pushed too, so the first piece from the current
// point may have zero length, which Closest and TotalLength tolerate.
void Path::ArcTo(Vec2 centre, double radius, double a0, double a1, int segments) {
  for (int i = 0; i <= segments; ++i) {
    const double a = a0 + (a1 - a0) * i / segments;
    points_.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
}

// Tests each straight piece while summing the arc length walked so far. Strict < keeps the
// earliest piece on ties. With fewer than two points, distance stays infinite and along stays 0.
Path::Nearest Path::Closest(Vec2 p) const {
  Nearest best{std::numeric_limits<double>::infinity(), 0};
  double walked = 0;
  for (size_t i = 1; i < points_.size(); ++i) {
    const Vec2 a = points_[i - 1];
    const Vec2 b = points_[i];
    const Vec2 ab = b - a;
    const double len2 = Dot(ab, ab);
    const double len = std::sqrt(len2);
    const double t = len2 > 0 ? Clamp01(Dot(p - a, ab) / len2) : 0.0;
    const double d = Length(p - (a + ab * t));
    if (d < best.distance) best = {d, walked + t * len};
    walked += len;
  }
  return best;
}

double Path::TotalLength() const {
  double walked = 0;
  for (size_t i = 1; i < points_.size(); ++i) walked += Length(points_[i] - points_[i - 1]);
  return walked;
}

// The straight colour is scaled to 0..1 and by alpha, then added to what the pixel keeps, so the
// stored colour stays premultiplied.
void Canvas::Over(int x, int y, Rgb colour, double alpha) {
  if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0) return;
  double* p = at(x, y);
  const double keep = 1 - alpha;
  p[0] = colour.r / 255 * alpha + p[0] * keep;
  p[1] = colour.g / 255 * alpha + p[1] * keep;
  p[2] = colour.b / 255 * alpha + p[2] * keep;
  p[3] = alpha + p[3] * keep;
}

// Each channel clamps on its own, so colour can saturate while alpha is still below 1.
void Canvas::Add(int x, int y, Rgb colour, double alpha) {
  if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0) return;
  double* p = at(x, y);
  p[0] = std::min(1.0, p[0] + colour.r / 255 * alpha);
  p[1] = std::min(1.0, p[1] + colour.g / 255 * alpha);
  p[2] = std::min(1.0, p[2] + colour.b / 255 * alpha);
  p[3] = std::min(1.0, p[3] + alpha);
}

void Canvas::Set(int x, int y, Rgb colour, double alpha) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  double* p = at(x, y);
  p[0] = colour.r / 255 * alpha;
  p[1] = colour.g / 255 * alpha;
  p[2] = colour.b / 255 * alpha;
  p[3] = alpha;
}

// Divides the premultiplied colour back out: stored (0.25, 0.25, 0.25, 0.5) gives 127.5 per
// channel.
Rgb Canvas::StraightColour(int x, int y) const {
  const double* p = at(x, y);
  if (p[3] <= 0) return {};
  return {p[0] / p[3] * 255, p[1] / p[3] * 255, p[2] / p[3] * 255};
}

void Canvas::Scale(double factor) {
  for (double& v : px) v *= factor;
}

// Keeps colour valid as premultiplied: once alpha is clamped, no colour channel may exceed it.
void Canvas::Clamp() {
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i + 3] = Clamp01(px[i + 3]);
    for (int c = 0; c < 3; ++c) px[i + c] = std::min(Clamp01(px[i + c]), px[i + 3]);
  }
}

namespace {

// One pass of the separable blur, along x or along y.
Canvas BlurAlong(const Canvas& in, const std::vector<double>& kernel, bool alongY) {
  // The kernel has odd length, 2 * radius + 1, and is centred on the pixel.
  const int radius = static_cast<int>(kernel.size() / 2);
  const int length = alongY ? in.height : in.width;
  // Neighbours along the axis are this many channels apart.
  const std::ptrdiff_t step = alongY ? static_cast<std::ptrdiff_t>(in.width) * 4 : 4;
  Canvas out(in.width, in.height);
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      const int pos = alongY ? y : x;
      const double* centre = in.at(x, y);
      double acc[4] = {0, 0, 0, 0};
      for (int i = -radius; i <= radius; ++i) {
        const int s = pos + i;
        // Neighbours past either end are skipped, with the kernel not renormalised, so edges fade
        // as if the outside were empty.
        if (s < 0 || s >= length) continue;
        const double* p = centre + i * step;
        const double k = kernel[i + radius];
        for (int c = 0; c < 4; ++c) acc[c] += p[c] * k;
      }
      double* q = out.at(x, y);
      for (int c = 0; c < 4; ++c) q[c] = acc[c];
    }
  }
  return out;
}

}  // namespace

Canvas GaussianBlur(const Canvas& in, double sigma) {
  // Reaches four sigma each way: sigma 1.5 gives radius 6 and a 13-tap kernel, normalised to sum
  // 1. Blurring along x and then y equals one 2D Gaussian.
  const int radius = static_cast<int>(std::ceil(sigma * 4));
  std::vector<double> kernel(2 * radius + 1);
  double sum = 0;
  for (int i = -radius; i <= radius; ++i) {
    kernel[i + radius] = std::exp(-(i * i) / (2 * sigma * sigma));
    sum += kernel[i + radius];
  }
  for (double& k : kernel) k /= sum;
  return BlurAlong(BlurAlong(in, kernel, false), kernel, true);
}

void DrawOver(Canvas& to, const Canvas& from, int dx, int dy) {
  for (int y = 0; y < from.height; ++y) {
    for (int x = 0; x < from.width; ++x) {
      const int tx = x + dx;
      const int ty = y + dy;
      if (tx < 0 || ty < 0 || tx >= to.width || ty >= to.height) continue;
      const double* s = from.at(x, y);
      double* d = to.at(tx, ty);
      // Both canvases are premultiplied, so over is the source plus the destination times one
      // minus the source alpha.
      const double keep = 1 - s[3];
      for (int c = 0; c < 4; ++c) d[c] = s[c] + d[c] * keep;
    }
  }
}

void DrawAdd(Canvas& to, const Canvas& from, int dx, int dy) {
  for (int y = 0; y < from.height; ++y) {
    for (int x = 0; x < from.width; ++x) {
      const int tx = x + dx;
      const int ty = y + dy;
      if (tx < 0 || ty < 0 || tx >= to.width || ty >= to.height) continue;
      const double* s = from.at(x, y);
      double* d = to.at(tx, ty);
      for (int c = 0; c < 4; ++c) d[c] = std::min(1.0, d[c] + s[c]);
    }
  }
}

double MaxAlpha(const Canvas& c) {
  double m = 0;
  for (size_t i = 3; i < c.px.size(); i += 4) m = std::max(m, c.px[i]);
  return m;
}

// Rounds to nearest after clamping: 0.5 gives 128, because 127.5 rounds up.
int Alpha8(double a) { return static_cast<int>(std::lround(Clamp01(a) * 255)); }

Picture ToPicture(const Canvas& c, bool premultiplied) {
  Picture out(c.width, c.height);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const double* p = c.at(x, y);
      std::uint8_t* q = out.at(x, y);
      const int a = Alpha8(p[3]);
      q[3] = static_cast<std::uint8_t>(a);
      for (int ch = 0; ch < 3; ++ch) {
        int v = 0;
        // Zero alpha leaves colour 0. Premultiplied output is capped at the alpha byte, so
        // rounding cannot push colour above alpha. Straight output divides by the float alpha:
        // stored (0.25, 0.5) gives colour 128 and alpha 128.
        if (a > 0) {
          const double stored = premultiplied ? p[ch] : p[ch] / p[3];
          v = static_cast<int>(std::lround(Clamp01(stored) * 255));
          if (premultiplied) v = std::min(v, a);
        }
        q[ch] = static_cast<std::uint8_t>(v);
      }
    }
  }
  return out;
}

void Mask::Span(int y0, int y1, int x0, int x1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) set(x, y);
}

int Mask::Count() const {
  int n = 0;
  for (std::uint8_t v : on) n += v;
  return n;
}

namespace {

// One-dimensional squared distance transform (lower envelope of parabolas).
void Transform1D(const std::vector<double>& f, std::vector<double>& d) {
  const int n = static_cast<int>(f.size());
  std::vector<int> v(n);
  std::vector<double> z(n + 1);
  // v holds the apexes of the parabolas on the lower envelope, and z holds the boundaries between
  // them. n must be at least 1.
  int k = 0;
  v[0] = 0;
  z[0] = -std::numeric_limits<double>::infinity();
  z[1] = std::numeric_limits<double>::infinity();
  for (int q = 1; q < n; ++q) {
    double s;
    while (true) {
      // Where the parabola rooted at q meets the one rooted at v[k]. If that lies left of v[k]'s
      // boundary, v[k] is hidden and dropped.
      s = ((f[q] + q * q) - (f[v[k]] + v[k] * v[k])) / (2.0 * q - 2.0 * v[k]);
      if (s <= z[k] && k > 0) {
        --k;
        continue;
      }
      break;
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = std::numeric_limits<double>::infinity();
  }
  k = 0;
  // Walks the envelope left to right, taking for each q the parabola whose interval contains it.
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < q) ++k;
    d[q] = (q - v[k]) * (q - v[k]) + f[v[k]];
  }
}

}  // namespace

// Runs the 1D transform down each column, then along each row over the results, which gives exact
// squared Euclidean distances. The square root comes last. Target pixels start at 0 and others at
// far, so an empty target leaves every value near 1e6.
std::vector<double> DistanceTo(const Mask& target) {
  const double far = 1e12;
  const int w = target.width;
  const int h = target.height;
  std::vector<double> grid(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) grid[static_cast<size_t>(y) * w + x] = target.get(x, y) ? 0 : far;
  std::vector<double> f(h), d(h);
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) f[y] = grid[static_cast<size_t>(y) * w + x];
    Transform1D(f, d);
    for (int y = 0; y < h; ++y) grid[static_cast<size_t>(y) * w + x] = d[y];
  }
  f.resize(w);
  d.resize(w);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) f[x] = grid[static_cast<size_t>(y) * w + x];
    Transform1D(f, d);
    for (int x = 0; x < w; ++x) grid[static_cast<size_t>(y) * w + x] = std::sqrt(d[x]);
  }
  return grid;
}

std::vector<double> SignedDistance(const Mask& m) {
  Mask outside(m.width, m.height);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) outside.set(x, y, !m.get(x, y));
  const std::vector<double> toOutside = DistanceTo(outside);
  const std::vector<double> toInside = DistanceTo(m);
  std::vector<double> sd(toOutside.size());
  for (size_t i = 0; i < sd.size(); ++i)
    sd[i] = m.on[i] ? toOutside[i] - 0.5 : -(toInside[i] - 0.5);
  return sd;
}

// m, placed at (dx, dy), must lie within the canvas, because at() does no bounds check.
int EnforceOpaque(Canvas& c, const Mask& m, int dx, int dy) {
  // 128/255 writes as alpha byte 128 and 127/255 as 127: the nearest values on each side of the
  // threshold.
  const double high = 128.0 / 255;
  const double low = 127.0 / 255;
  int changed = 0;
  for (int y = 0; y < m.height; ++y) {
    for (int x = 0; x < m.width; ++x) {
      double* p = c.at(x + dx, y + dy);
      const bool opaque = Alpha8(p[3]) >= 128;
      const bool want = m.get(x, y);
      if (opaque == want) continue;
      ++changed;
      const double target = want ? high : low;
      // Colour is scaled with alpha to keep its straight colour, and capped at the new alpha so it
      // stays valid premultiplied. A pixel at alpha 0 keeps its colour values.
      if (p[3] > 0) {
        const double k = target / p[3];
        for (int ch = 0; ch < 3; ++ch) p[ch] = std::min(p[ch] * k, target);
      }
      p[3] = target;
    }
  }
  return changed;
}

double Hash01(std::uint32_t a, std::uint32_t b, std::uint32_t seed) {
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // The top 24 bits of the mixed hash are divided by 2^24, which gives [0, 1).
  return (h >> 8) / 16777216.0;
}

// cells must be positive. turns is wrapped into [0, 1). Random values at the cell points are
// joined by a smoothstep fade, and the last cell fades into cell 0, so turns 0 and 1 give the same
// value.
double PeriodicNoise(double turns, int cells, std::uint32_t seed) {
  double t = turns - std::floor(turns);
  const double pos = t * cells;
  const int i0 = static_cast<int>(std::floor(pos)) % cells;
  const int i1 = (i0 + 1) % cells;
  const double f = pos - std::floor(pos);
  const double u = f * f * (3 - 2 * f);
  const double v0 = Hash01(static_cast<std::uint32_t>(i0), 0, seed) * 2 - 1;
  const double v1 = Hash01(static_cast<std::uint32_t>(i1), 0, seed) * 2 - 1;
  return Lerp(v0, v1, u);
}

}  // namespace assetgen
