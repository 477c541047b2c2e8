// Ball trail: parking, the single-precision scales, the newest-first shift and the drawing.
#include <utility>
#include <vector>

#include "module_fixture.h"
#include "game/effects/TestelaBola.h"

namespace module_test {
namespace {

using namespace platform;

// Fixture for the trail tests: each test starts from the module fixture with the trail loaded, and
// t() hands back the game's own trail so a test can seed and read its position and scale arrays
// directly.
class EffectsTrail : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    LoadTrail();
  }
  quillon::TestelaBola& t() { return g->testelaBola; }
};

// Three calls with different points, one pair repeated: the same results each time show the point
// passed is not used. Positions are pre-filled with 7 and 9 so that -30 in all 20 entries must
// come from the call itself.
TEST_F(EffectsTrail, ParkIgnoresItsArgumentsAndFillsTheScales) {
  for (auto [x, y] : {std::pair{320.0f, 200.0f}, std::pair{0.0f, 0.0f}, std::pair{320.0f, 200.0f}}) {
    t().pposx.assign(20, 7);
    t().pposy.assign(20, 9);
    quillon::IniciarNodosEnergia(g->testelaBola, x, y);
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(t().pposx[i], -30);
      EXPECT_EQ(t().pposy[i], -30);
    }
    EXPECT_EQ(t().ppesc[0], 1.0f);
    // Each step's rounding carries into the next: every entry lies a little below nominal.
    EXPECT_EQ(t().ppesc[1], 0.95f);
    // Entry 10 would be 0.5 and entry 19 would be 0.05 nominally. The float steps land just under
    // these values.
    EXPECT_EQ(t().ppesc[10], 0.499999881f);
    EXPECT_EQ(t().ppesc[19], 0.0499998443f);
    // For every entry after the first, the value lies below 1 - 0.05 i but by less than 2e-7, so
    // the rounding drift stays under one part in five million.
    for (int i = 1; i < 20; ++i) {
      const double nominal = 1.0 - 0.05 * i;
      EXPECT_LT(t().ppesc[i], nominal);
      EXPECT_GT(t().ppesc[i], nominal - 2e-7);
    }
  }
}

// Each update pushes the new point in at index 0 and moves the older points one place along. After
// points 10, 20 and 30, the newest (30, 103) is first and the oldest (10) is third, while entries
// 3 to 19 stay parked.
TEST_F(EffectsTrail, UpdateShiftsNewestFirstAndTruncates) {
  quillon::IniciarNodosEnergia(g->testelaBola, 320, 200);
  for (int k = 1; k <= 3; ++k) quillon::UpdateNodosEnergia(g->testelaBola, 10.0f * k, 100.0f + k);
  EXPECT_EQ(t().pposx[0], 30);
  EXPECT_EQ(t().pposy[0], 103);
  EXPECT_EQ(t().pposx[2], 10);
  for (int i = 3; i < 20; ++i) {
    EXPECT_EQ(t().pposx[i], -30);
    EXPECT_EQ(t().pposy[i], -30);
  }
  // After 21 updates the 20 slots hold points 2 to 21. The last slot therefore holds point 2,
  // which is (20, 102).
  for (int k = 4; k <= 21; ++k) quillon::UpdateNodosEnergia(g->testelaBola, 10.0f * k, 100.0f + k);
  EXPECT_EQ(t().pposx[0], 210);
  EXPECT_EQ(t().pposx[19], 20);  // p1 has dropped out
  EXPECT_EQ(t().pposy[19], 102);

  // Positions are stored as ints by truncation toward zero: 312.9 becomes 312, -12.7 becomes -12
  // (not -13) and -0.5 becomes 0.
  quillon::UpdateNodosEnergia(g->testelaBola, 312.9f, 252.5f);
  EXPECT_EQ(t().pposx[0], 312);
  EXPECT_EQ(t().pposy[0], 252);
  quillon::UpdateNodosEnergia(g->testelaBola, -12.7f, -0.5f);
  EXPECT_EQ(t().pposx[0], -12);
  EXPECT_EQ(t().pposy[0], 0);
}

TEST_F(EffectsTrail, DrawsTwentyNodesNewestFirstAtAlphaPointTwo) {
  quillon::IniciarNodosEnergia(g->testelaBola, 320, 200);
  quillon::UpdateNodosEnergia(g->testelaBola, 312, 252);  // a ball at (300, 240)
  quillon::UpdateNodosEnergia(g->testelaBola, 316, 248);
  SetBlend(SOLIDBLEND);
  SetAlpha(0.6f);
  SetScale(2, 2);
  // Each node is drawn with its own stored position and scale, newest first, using LIGHTBLEND at
  // alpha 0.2 whatever blend, alpha and scale were set before.
  quillon::RenderNodosEnergia(g->testelaBola);
  auto calls = pt::CurrentDrawCalls();
  ASSERT_EQ(calls.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(calls[i], (pt::DrawCall{"incbin::gfx2/energiaesfera2.png", 0,
                                      static_cast<float>(t().pposx[i]),
                                      static_cast<float>(t().pposy[i]), 17, 17, t().ppesc[i],
                                      t().ppesc[i], LIGHTBLEND, 0.2f}))
        << i;
  }
  // Only two updates have run since parking, so the third node is still at the park value -30.
  EXPECT_EQ(calls[0].x, 316.0f);
  EXPECT_EQ(calls[1].x, 312.0f);
  EXPECT_EQ(calls[2].x, -30.0f);
  // The pass leaves alpha at 1 rather than the 0.6 set before it, and it resets blend and scale as
  // well.
  EXPECT_EQ(CurrentDrawState(), (DrawState{ALPHABLEND, 1, 1, 1}));

  // A frame without an update (a paused one) draws exactly the same.
  Flip(-1);
  // Rendering reads only the stored arrays, so after Flip the new frame's draw list matches the
  // old one call for call.
  quillon::RenderNodosEnergia(g->testelaBola);
  EXPECT_EQ(pt::CurrentDrawCalls(), calls);
}

}  // namespace
}  // namespace module_test
