#pragma once
// Placing lettering so that its opaque edge lands on given pixel boxes: the effects (rounding,
// weight, tubes) move the edge by a few pixels, so the placement is measured and corrected.
#include <functional>

#include "lettering_draw.h"

namespace assetgen::lettering {

// Repeatedly measures the box that `measure` reports for a placement and corrects the placement
// (scales and offsets in picture space) until the box matches `target`.
Affine FitMeasured(const Box& source, const Box& target, const std::function<Box(const Affine&)>& measure,
                   int rounds = 5);

// The box of {f <= level} for a function evaluated on a fine grid over `region`.
Box SampledLevelBox(const std::function<double(Vec)>& f, const Box& region, double level, int S = 8);

// Composes: first `inner`, then `outer`.
Affine Then(const Affine& inner, const Affine& outer);

// A slant to the right by `k` pixels per pixel of height, about the row `y0`.
Affine Slant(double k, double y0);

}  // namespace assetgen::lettering
