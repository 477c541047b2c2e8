/*
 * Places lettering by fitting a source box to a target box and correcting for measured drift, and
 * also composes and slants affine maps and finds the box of a sampled level set. FitMeasured
 * starts from FitBox, and each round it calls `measure` on the current map, shifts the placed
 * corners by the error and refits. SampledLevelBox fills a Grid over a region and hands it to
 * LevelBox.
 */
#include "lettering_fit.h"

#include <algorithm>
#include <cmath>

namespace assetgen::lettering {

// Row-wise product of the two 2x3 matrices, so the result sends p to outer(inner(p)).
Affine Then(const Affine& inner, const Affine& outer) {
  Affine r;
  r.a = outer.a * inner.a + outer.b * inner.d;
  r.b = outer.a * inner.b + outer.b * inner.e;
  r.c = outer.a * inner.c + outer.b * inner.f + outer.c;
  r.d = outer.d * inner.a + outer.e * inner.d;
  r.e = outer.d * inner.b + outer.e * inner.e;
  r.f = outer.d * inner.c + outer.e * inner.f + outer.f;
  return r;
}

// Adds k*(y0 - y) to x: row y0 stays put, and rows above it (smaller y) shift right.
Affine Slant(double k, double y0) {
  Affine t;
  t.b = -k;
  t.c = k * y0;
  return t;
}

Affine FitMeasured(const Box& source, const Box& target, const std::function<Box(const Affine&)>& measure,
                   int rounds) {
  Affine t = FitBox(source, target);
  for (int i = 0; i < rounds; ++i) {
    const Box got = measure(t);
    // Each edge is pushed out by a fixed amount by the effects: move the box we aim the source at
    // by the error, keeping that amount.
    const Box aimed{target.x0 + (target.x0 - got.x0), target.y0 + (target.y0 - got.y0),
                    target.x1 + (target.x1 - got.x1), target.y1 + (target.y1 - got.y1)};
    // Reads the corners straight through t, which holds only when t scales and offsets without
    // flipping or shearing.
    const Box now{t(Vec{source.x0, source.y0}).x, t(Vec{source.x0, source.y0}).y,
                  t(Vec{source.x1, source.y1}).x, t(Vec{source.x1, source.y1}).y};
    // If the target x0 is 63 and the measured x0 is 61, the placed x0 moves 2 pixels left, to
    // cancel the outward push.
    const Box next{now.x0 + (aimed.x0 - target.x0), now.y0 + (aimed.y0 - target.y0),
                   now.x1 + (aimed.x1 - target.x1), now.y1 + (aimed.y1 - target.y1)};
    t = FitBox(source, next);
  }
  return t;
}

Box SampledLevelBox(const std::function<double(Vec)>& f, const Box& region, double level, int S) {
  // Floor and ceil widen the region to whole pixels, so the grid covers all of it.
  const int x0 = static_cast<int>(std::floor(region.x0)), y0 = static_cast<int>(std::floor(region.y0));
  const int x1 = static_cast<int>(std::ceil(region.x1)), y1 = static_cast<int>(std::ceil(region.y1));
  Grid g(x0, y0, x1 - x0, y1 - y0, S);
  for (int j = 0; j < g.h; ++j)
    for (int i = 0; i < g.w; ++i) g.at(i, j) = static_cast<float>(f({g.X(i), g.Y(j)}));
  return LevelBox(g, level);
}

}  // namespace assetgen::lettering
