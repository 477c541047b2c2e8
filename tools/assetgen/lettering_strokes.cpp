// The blocky alphabet of the cards, labels, plaque and small menu words: straight centre lines,
// square corners, drawn as tubes by the pictures that use it.
#include <map>
#include <stdexcept>

#include "lettering_draw.h"

namespace assetgen::lettering {

namespace {

// Builder gathers one glyph's centre-line segments. Width is the glyph's horizontal extent in grid
// units; it is 0 for the single-column glyphs i, l, '.' and ','.
struct Builder {
  StrokeGlyph g;
  explicit Builder(double width) { g.width = width; }
  // Line turns a polyline into its consecutive segments, so n points give n - 1 segments and a
  // single point gives none. Chained calls add separate strokes that are not joined to each other.
  // For example, {{0,6},{0,0},{4,0},{4,6}} gives three segments.
  Builder& Line(std::initializer_list<Vec> points) {
    const Vec* prev = nullptr;
    for (const Vec& p : points) {
      if (prev) g.segments.push_back({*prev, p});
      // prev points into the initializer_list's backing array, which lives for the whole call, so
      // the pointer stays valid from one iteration to the next.
      prev = &p;
    }
    return *this;
  }
};

std::map<char32_t, StrokeGlyph> MakeAlphabet() {
  std::map<char32_t, StrokeGlyph> m;
  // The Builder is taken by value and only its glyph is kept. A letter added twice would keep its
  // last definition.
  auto add = [&](char32_t c, Builder b) { m[c] = b.g; };
  // Capitals: cap height 6.
  add(U'A', Builder(4).Line({{0, 6}, {0, 0}, {4, 0}, {4, 6}}).Line({{0, 3.2}, {4, 3.2}}));
  // The y axis grows downward: capitals span y 0 at the top to the baseline at 6. The shorter
  // middle bar (x 0..3) keeps E apart from a closed box.
  add(U'E', Builder(3.8).Line({{3.8, 0}, {0, 0}, {0, 6}, {3.8, 6}}).Line({{0, 3}, {3, 3}}));
  add(U'J', Builder(3.6).Line({{1.4, 0}, {3.6, 0}, {3.6, 6}, {0, 6}, {0, 4.2}}));
  add(U'L', Builder(3.6).Line({{0, 0}, {0, 6}, {3.6, 6}}));
  add(U'B', Builder(4).Line({{3.4, 3}, {3.4, 0}, {0, 0}, {0, 6}, {4, 6}, {4, 3}, {0, 3}}));
  add(U'C', Builder(4).Line({{4, 0}, {0, 0}, {0, 6}, {4, 6}}));
  add(U'G', Builder(4).Line({{4, 0}, {0, 0}, {0, 6}, {4, 6}, {4, 3.2}, {2, 3.2}}));
  // M is an open-bottomed box whose middle stub hangs from the top bar down to y 4.
  add(U'M', Builder(5).Line({{0, 6}, {0, 0}, {5, 0}, {5, 6}}).Line({{2.5, 0}, {2.5, 4}}));
  add(U'P', Builder(4).Line({{0, 6}, {0, 0}, {4, 0}, {4, 3.2}, {0, 3.2}}));
  add(U'R', Builder(4).Line({{0, 6}, {0, 0}, {4, 0}, {4, 3.2}, {0, 3.2}}).Line({{2.1, 3.4}, {3.75, 5.75}}));
  add(U'S', Builder(4).Line({{4, 0}, {0, 0}, {0, 3}, {4, 3}, {4, 6}, {0, 6}}));
  add(U'T', Builder(4.4).Line({{0, 0}, {4.4, 0}}).Line({{2.2, 0}, {2.2, 6}}));
  add(U'W', Builder(5).Line({{0, 0}, {0, 6}, {5, 6}, {5, 0}}).Line({{2.5, 6}, {2.5, 3}}));
  add(U'Y', Builder(4).Line({{0, 0}, {0, 3}, {4, 3}, {4, 0}}).Line({{2, 3}, {2, 6}}));
  // Lower case: x-height from y 2 to the baseline at 6, descenders to 8.
  add(U'a', Builder(3).Line({{0, 2}, {3, 2}, {3, 6}, {0, 6}, {0, 4}, {3, 4}}));
  add(U'b', Builder(3).Line({{0, 0}, {0, 6}, {3, 6}, {3, 2}, {0, 2}}));
  add(U'c', Builder(3).Line({{3, 2}, {0, 2}, {0, 6}, {3, 6}}));
  add(U'd', Builder(3).Line({{3, 0}, {3, 6}, {0, 6}, {0, 2}, {3, 2}}));
  add(U'e', Builder(3).Line({{3, 6}, {0, 6}, {0, 2}, {3, 2}, {3, 4}, {0, 4}}));
  add(U'f', Builder(2.6).Line({{2.6, 0}, {1, 0}, {1, 6}}).Line({{0, 2}, {2.6, 2}}));
  add(U'g', Builder(3).Line({{3, 6}, {0, 6}, {0, 2}, {3, 2}, {3, 8}, {0, 8}}));
  add(U'h', Builder(3).Line({{0, 0}, {0, 6}}).Line({{0, 2}, {3, 2}, {3, 6}}));
  // The second, very short segment (y 0.35 to 0.6) becomes a round dot once the pictures draw it
  // as a tube.
  add(U'i', Builder(0).Line({{0, 2}, {0, 6}}).Line({{0, 0.35}, {0, 0.6}}));
  add(U'k', Builder(3).Line({{0, 0}, {0, 6}}).Line({{0, 4.4}, {3, 2}}).Line({{1.3, 3.4}, {2.8, 5.75}}));
  add(U'l', Builder(0).Line({{0, 0}, {0, 6}}));
  add(U'm', Builder(4.6).Line({{0, 6}, {0, 2}, {4.6, 2}, {4.6, 6}}).Line({{2.3, 2}, {2.3, 6}}));
  add(U'n', Builder(3).Line({{0, 6}, {0, 2}, {3, 2}, {3, 6}}));
  add(U'o', Builder(3).Line({{0, 2}, {3, 2}, {3, 6}, {0, 6}, {0, 2}}));
  add(U'p', Builder(3).Line({{0, 8}, {0, 2}, {3, 2}, {3, 6}, {0, 6}}));
  add(U'q', Builder(3).Line({{3, 8}, {3, 2}, {0, 2}, {0, 6}, {3, 6}}));
  add(U'r', Builder(2.6).Line({{0, 6}, {0, 2}, {2.6, 2}, {2.6, 3}}));
  add(U's', Builder(3).Line({{3, 2}, {0, 2}, {0, 4}, {3, 4}, {3, 6}, {0, 6}}));
  add(U't', Builder(2.6).Line({{1, 0.6}, {1, 6}, {2.6, 6}}).Line({{0, 2}, {2.6, 2}}));
  add(U'u', Builder(3).Line({{0, 2}, {0, 6}, {3, 6}, {3, 2}}));
  add(U'y', Builder(3).Line({{0, 2}, {0, 5}, {3, 5}}).Line({{3, 2}, {3, 8}, {0, 8}}));
  // Figures.
  add(U'1', Builder(2.6).Line({{0.2, 0.9}, {0.2, 0}, {1.5, 0}, {1.5, 6}}).Line({{0.2, 6}, {2.8, 6}}));
  add(U'2', Builder(3.4).Line({{0, 0}, {3.4, 0}, {3.4, 3}, {0, 3}, {0, 6}, {3.4, 6}}));
  // Punctuation.
  add(U'.', Builder(0).Line({{0, 5.75}, {0, 6}}));
  // The comma starts just above the baseline and runs down past it to 7.2, into the descender
  // band.
  add(U',', Builder(0).Line({{0, 5.6}, {0, 7.2}}));
  return m;
}

}  // namespace

// The table is built once, on the first call, as a function-local static. The returned reference
// points into it and so stays valid for the rest of the program.
const StrokeGlyph& Stroke(char32_t c) {
  static const std::map<char32_t, StrokeGlyph> alphabet = MakeAlphabet();
  const auto it = alphabet.find(c);
  // Any character without an entry throws, for example 'x', 'Z', '3' or a space, since no space
  // glyph is defined.
  if (it == alphabet.end()) throw std::runtime_error("the stroke alphabet lacks a letter");
  return it->second;
}

}  // namespace assetgen::lettering
