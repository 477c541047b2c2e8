// Star layers: one star's step and wraps, and what a pass draws and leaves.
#include <vector>

#include "module_fixture.h"
#include "game/effects/estrellasM.h"

namespace module_test {
namespace {

using namespace platform;
using quillon::Testrellas;

class EffectsStars : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    LoadStars();
    Testrellas::crear(g->estrellasM);
    quillon::Testrellas2::crear(g->estrellasM);
  }
  std::vector<std::shared_ptr<Testrellas>> Layer(int n) {
    auto& list = n == 1 ? g->estrellasM.listaestrellas : g->estrellasM.listaestrellas2;
    std::vector<std::shared_ptr<Testrellas>> out;
    for (auto& s : Deref(list)) out.push_back(s);
    return out;
  }
};

// The fixed field itself is checked with the start-up, against a model of the generator.

TEST(EffectsStarsStep, StrictWrapsDropTheOvershoot) {
  struct Case { float x, y, dx, dy, ex, ey; };
  const Case cases[] = {
      {0.5f, 10, -1.5f, 0, 640, 10},   // -1.0 lands exactly on 640, not 639
      {1.5f, 10, -1.5f, 0, 0, 10},     // exactly 0 is not wrapped
      {0, 10, 0, 0, 0, 10},
      {0, 10, -1.0f, 0, 640, 10},
      {640, 10, -1.5f, 0, 638.5f, 10},
      {639.5f, 10, 1.0f, 0, 0, 10},    // past the right edge comes back at 0
      {640, 480, 0, 0, 640, 480},
      {20, 1.0f, 0, -2.0f, 20, 480},
      {20, 2.0f, 0, -2.0f, 20, 0},
      {20, 479.5f, 0, 1.0f, 20, 0},
      {0.5f, 0.5f, -1.0f, -1.0f, 640, 480},
  };
  for (const Case& c : cases) {
    Testrellas s{platform::Image{}};
    s.posx = c.x;
    s.posy = c.y;
    s.moverEStrellas(c.dx, c.dy);
    EXPECT_EQ(s.posx, c.ex) << c.x << "," << c.y << " by " << c.dx << "," << c.dy;
    EXPECT_EQ(s.posy, c.ey) << c.x << "," << c.y << " by " << c.dx << "," << c.dy;
  }
}

// Stepped leftward from its place in the fixed field, the first star takes 179 steps to cross
// the edge, lands on 640 itself and goes on from there; the other axis never moves.
TEST(EffectsStarsStep, ALongRunWrapsOnceAndCarriesNoOvershoot) {
  Testrellas s{platform::Image{}};
  s.posx = 268.15277f;
  s.posy = 102.0303f;
  int steps = 0;
  while (s.posx != 640.0f && steps < 1000) {
    s.moverEStrellas(-1.5f, 0);
    ++steps;
  }
  EXPECT_EQ(steps, 179);
  s.moverEStrellas(-1.5f, 0);
  EXPECT_EQ(s.posx, 638.5f);
  EXPECT_EQ(s.posy, 102.0303f);
}

// Both passes: layer 1 moved and drawn first, each star at its new place, at scale 0.4, additive,
// with the alpha in force; one direction only; ALPHABLEND and scale 1 left, alpha untouched.
TEST_F(EffectsStars, PassesMoveAndDrawLayerOneThenLayerTwo) {
  struct Pass { void (*run)(quillon::EstrellasM&); float d1x, d1y, d2x, d2y; };
  for (const Pass& p : {Pass{quillon::EstrellasH, -1.5f, 0, -1.0f, 0},
                        Pass{quillon::EstrellasV, 0, -2.0f, 0, -1.0f}}) {
    auto l1 = Layer(1), l2 = Layer(2);
    std::vector<float> x1, y1, x2, y2;
    for (auto& s : l1) x1.push_back(s->posx), y1.push_back(s->posy);
    for (auto& s : l2) x2.push_back(s->posx), y2.push_back(s->posy);
    SetAlpha(0.5f);
    SetBlend(SOLIDBLEND);
    SetScale(3, 3);
    const std::size_t before = pt::CurrentDrawCalls().size();
    p.run(g->estrellasM);
    auto calls = DrawnSince(before);
    ASSERT_EQ(calls.size(), 202u);
    for (std::size_t i = 0; i < 202; ++i) {
      const bool first = i < 101;
      const std::size_t k = first ? i : i - 101;
      auto& s = first ? l1[k] : l2[k];
      const float ox = first ? x1[k] : x2[k], oy = first ? y1[k] : y2[k];
      const float dx = first ? p.d1x : p.d2x, dy = first ? p.d1y : p.d2y;
      // Away from the edges a step is a plain sum; one axis stays put.
      if (ox + dx >= 0 && oy + dy >= 0) {
        EXPECT_EQ(s->posx, ox + dx);
        EXPECT_EQ(s->posy, oy + dy);
      }
      if (dx == 0) {
        EXPECT_EQ(s->posx, ox);
      }
      if (dy == 0) {
        EXPECT_EQ(s->posy, oy);
      }
      EXPECT_EQ(calls[i], (pt::DrawCall{"incbin::gfx/star1.png", 0, s->posx, s->posy, 0, 0, 0.4f,
                                        0.4f, LIGHTBLEND, 0.5f}))
          << i;
    }
    EXPECT_EQ(CurrentDrawState(), (DrawState{ALPHABLEND, 0.5f, 1, 1}));
  }
}

TEST_F(EffectsStars, StarAtTheLeftEdgeLeavesInOneFrameAndSlidesInFromTheRight) {
  auto star = Layer(1).front();
  star->posx = 0.5f;
  std::vector<float> seen;
  for (int i = 0; i < 3; ++i) {
    quillon::EstrellasH(g->estrellasM);
    seen.push_back(star->posx);
  }
  EXPECT_EQ(seen, (std::vector<float>{640.0f, 638.5f, 637.0f}));
}

}  // namespace
}  // namespace module_test
