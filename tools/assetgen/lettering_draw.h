#pragma once
// Drawing primitives of the lettering: glyph outlines read with FreeType, supersampled distance
// fields, a blocky stroke alphabet, neon profiles and a float canvas. Everything here uses plain
// IEEE arithmetic (+ - * / sqrt) in a fixed order, so the same inputs give the same bytes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common.h"

namespace assetgen::lettering {

struct Vec {
  double x = 0, y = 0;
};
using Contour = std::vector<Vec>;     // closed polygon
using Shape = std::vector<Contour>;   // filled by the nonzero winding rule

// A box in continuous picture coordinates: pixel (c, r) covers [c, c + 1) x [r, r + 1).
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double w() const { return x1 - x0; }
  double h() const { return y1 - y0; }
};
// The continuous box whose pixels are columns c0..c1 and rows r0..r1.
inline Box PixelBox(int c0, int r0, int c1, int r1) { return {double(c0), double(r0), c1 + 1.0, r1 + 1.0}; }

// x' = a x + b y + c, y' = d x + e y + f
struct Affine {
  double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
  Vec operator()(Vec p) const { return {a * p.x + b * p.y + c, d * p.x + e * p.y + f}; }
};
Shape Transform(const Shape& s, const Affine& t);
// A circle as a polygon of n vertices, counter-clockwise on screen like the font's outer contours.
// Its vertices come from plain arithmetic (no libm), so they are the same on every machine.
Shape Circle(Vec centre, double radius, int n = 160);
Box Bounds(const Shape& s);
void Append(Shape& to, const Shape& from);

// ---------------------------------------------------------------------------------------------
// Fonts

class Font {
 public:
  explicit Font(const std::string& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  // Unhinted outline in font units, y pointing down (baseline at y 0, ascenders negative).
  Shape Glyph(char32_t c) const;
  double Advance(char32_t c) const;
  double UnitsPerEm() const;

 private:
  void* library_ = nullptr;
  void* face_ = nullptr;
};

// The two faces of fonts-dejavu-core the lettering uses.
const Font& Sans();   // DejaVu Sans Bold
const Font& Serif();  // DejaVu Serif Bold

// Lays out a line in font units from pen position 0; `tracking` is extra space after each glyph
// (font units). Returns one shape per character (spaces give empty shapes).
std::vector<Shape> LayoutLine(const Font& font, const std::u32string& text, double tracking = 0);

// Maps `from` onto `to` by independent scales and offsets.
Affine FitBox(const Box& from, const Box& to);

// ---------------------------------------------------------------------------------------------
// Fields

// A supersampled grid over a region of the picture: sample (i, j) sits at
// (x0 + (i + 0.5) / S, y0 + (j + 0.5) / S).
struct Grid {
  int S = 8;
  int x0 = 0, y0 = 0;  // picture pixel of the grid's corner
  int w = 0, h = 0;    // samples
  std::vector<float> v;
  Grid() = default;
  Grid(int x0_, int y0_, int pixelsW, int pixelsH, int s);
  float& at(int i, int j) { return v[static_cast<size_t>(j) * w + i]; }
  float at(int i, int j) const { return v[static_cast<size_t>(j) * w + i]; }
  double X(int i) const { return x0 + (i + 0.5) / S; }
  double Y(int j) const { return y0 + (j + 0.5) / S; }
};

// 1 inside the shape, 0 outside (nonzero winding), sampled on the grid's samples.
void Rasterize(const Shape& shape, Grid& grid);
// Replaces a 0/1 grid by its signed Euclidean distance in picture pixels (negative inside).
void SignedDistance(Grid& grid);
// Replaces a 0/1 grid by its signed Chebyshev (square) distance in picture pixels.
void SignedChebyshev(Grid& grid);
// 1 where value <= level, else 0.
void Threshold(Grid& grid, double level);
// Distance field of a shape (Euclidean), on a grid covering `region` grown by `margin` pixels.
Grid ShapeField(const Shape& shape, int margin, int S = 8);
// The box of the samples whose value is at most `level`, in continuous coordinates.
Box LevelBox(const Grid& grid, double level);

// A field at pixel resolution: one value per pixel centre.
struct Field {
  int w = 0, h = 0;
  std::vector<float> v;
  Field() = default;
  Field(int w_, int h_, float fill) : w(w_), h(h_), v(static_cast<size_t>(w_) * h_, fill) {}
  float& at(int x, int y) { return v[static_cast<size_t>(y) * w + x]; }
  float at(int x, int y) const { return v[static_cast<size_t>(y) * w + x]; }
};
// Samples the grid at pixel centres into `field`, keeping the smaller value (a union of shapes).
void Merge(Field& field, const Grid& grid);

// ---------------------------------------------------------------------------------------------
// Blocky stroke alphabet: straight centre lines on a unit grid. Cap height 6 (y 0 top, y 6
// baseline), x-height from y 2, descenders to y 8.
struct Segment {
  Vec a, b;
};
struct StrokeGlyph {
  double width = 0;  // advance without the letter gap
  std::vector<Segment> segments;
};
const StrokeGlyph& Stroke(char32_t c);
// Lays out a word in units; `gap` between letters, `space` for a blank.
std::vector<Segment> LayoutStrokes(const std::u32string& text, double gap = 1.2, double space = 2.4);
// Shortens every segment by `cut` at each end that touches another segment's end or body, so the
// letters look segmented.
std::vector<Segment> Segmented(const std::vector<Segment>& segs, double cut);
Box Bounds(const std::vector<Segment>& segs);
std::vector<Segment> Transform(const std::vector<Segment>& segs, const Affine& t);
// Square-capped distance from p to the segments (the level sets are boxes around each segment).
double BoxDistance(const std::vector<Segment>& segs, Vec p);
// Distance field of the strokes at pixel centres (within `margin` of their bounds).
Field StrokeField(const std::vector<Segment>& segs, int w, int h, double margin);

// ---------------------------------------------------------------------------------------------
// Colour and canvas

struct Rgb {
  double r = 0, g = 0, b = 0;  // 0..1
};
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Hex(std::uint32_t rgb);
// Piecewise-linear gradient through evenly spaced stops, t in 0..1.
Rgb Gradient(const std::vector<Rgb>& stops, double t);

double Clamp01(double x);
double Smooth(double e0, double e1, double x);  // smoothstep, e0 may exceed e1
// 1 on [lo, hi], falling to 0 over `soft` on each side (smoothstep).
double Band(double x, double lo, double hi, double soft);

// Premultiplied float RGBA.
struct Canvas {
  int w = 0, h = 0;
  std::vector<double> p;  // r g b a per pixel
  Canvas(int w_, int h_) : w(w_), h(h_), p(static_cast<size_t>(w_) * h_ * 4, 0.0) {}
  double* at(int x, int y) { return &p[(static_cast<size_t>(y) * w + x) * 4]; }
  const double* at(int x, int y) const { return &p[(static_cast<size_t>(y) * w + x) * 4]; }
  // Source-over with straight colour c and alpha a.
  void Over(int x, int y, Rgb c, double a);
};

enum class Store {
  Straight,       // colour as painted, whatever the alpha
  Dimmed,         // colour scaled by min(1, k * alpha): halos fade to black
  Premultiplied,  // colour multiplied by alpha
};
Picture ToPicture(const Canvas& canvas, Store store, double k = 1.75);

// Pixel boxes of a picture (columns and rows), for the generator's own checks.
struct PixelExtent {
  int c0 = 1 << 20, r0 = 1 << 20, c1 = -1, r1 = -1;
  bool empty() const { return c1 < 0; }
};
PixelExtent AlphaExtent(const Picture& p, int minAlpha, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1);
// Reports on standard error when the extent differs from the expectation, and counts the miss;
// the generator fails at the end when anything missed, after writing every picture for review.
void Expect(const std::string& what, const PixelExtent& got, int c0, int r0, int c1, int r1);
void Fail(const std::string& message);
int Failures();

// The level d at which a monotone profile alpha(d) crosses `alpha` (bisection on [lo, hi]).
template <class F>
double Crossing(F alphaOf, double alpha, double lo, double hi) {
  for (int i = 0; i < 80; ++i) {
    const double mid = 0.5 * (lo + hi);
    if ((alphaOf(mid) >= alpha) == (alphaOf(lo) >= alpha)) lo = mid; else hi = mid;
  }
  return 0.5 * (lo + hi);
}

// Writes the picture below outDir.
void Save(const std::string& outDir, const std::string& name, const Picture& picture);

}  // namespace assetgen::lettering
