// Match clock: counting against the millisecond clock, carries, and the drawn layout.
#include <string>
#include <vector>

#include "module_fixture.h"
#include "game/effects/Treloj.h"

namespace module_test {
namespace {

using namespace platform;

class EffectsClock : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    LoadDigits();
  }
  void Set(int h, int m, int s) {
    g->treloj.horas = h;
    g->treloj.minutos = m;
    g->treloj.segundos = s;
  }
  struct Shown { std::string image; float x; int blend; };
  // What the clock at (253, 8) draws: its cells at scale 0.4 under the caller's alpha 0.6.
  static std::vector<pt::DrawCall> AsDrawn(const std::vector<Shown>& shown) {
    std::vector<pt::DrawCall> out;
    for (const Shown& s : shown)
      out.push_back({"incbin::gfx2/" + s.image + ".png", 0, s.x, 8, 0, 0, 0.4f, 0.4f, s.blend, 0.6f});
    return out;
  }
  std::vector<pt::DrawCall> Render() {
    const std::size_t before = pt::CurrentDrawCalls().size();
    quillon::temporizadorRender(g->treloj, g->puntuacion, 253, 8);
    return DrawnSince(before);
  }
};

TEST_F(EffectsClock, ResetZeroesAndArmsOneSecondAhead) {
  for (int i = 0; i < 5; ++i) Flip(-1);
  Set(3, 4, 5);
  quillon::iniciarRelojaCero(g->treloj);
  EXPECT_EQ(g->treloj.horas, 0);
  EXPECT_EQ(g->treloj.minutos, 0);
  EXPECT_EQ(g->treloj.segundos, 0);
  EXPECT_EQ(g->treloj.milise, MilliSecs() + 1000);
}

TEST_F(EffectsClock, CountsOneSecondAtMostFromTheReading) {
  auto& r = g->treloj;
  r.milise = MilliSecs();
  quillon::TemporizadorUpdate(g->treloj);  // a reading equal to the deadline counts nothing
  EXPECT_EQ(r.segundos, 0);
  Flip(-1);
  quillon::TemporizadorUpdate(g->treloj);
  EXPECT_EQ(r.segundos, 1);
  EXPECT_EQ(r.milise, MilliSecs() + 1000);
  quillon::TemporizadorUpdate(g->treloj);
  EXPECT_EQ(r.segundos, 1);

  // A long standstill adds one second, and the next deadline counts from that update.
  for (int i = 0; i < 600; ++i) Flip(-1);
  const int now = MilliSecs();
  quillon::TemporizadorUpdate(g->treloj);
  EXPECT_EQ(r.segundos, 2);
  EXPECT_EQ(r.milise, now + 1000);

  // At 60 frames a second every 61st update counts.
  int updates = 0;
  while (r.segundos == 2) {
    Flip(-1);
    quillon::TemporizadorUpdate(g->treloj);
    ++updates;
  }
  EXPECT_EQ(updates, 61);
}

TEST_F(EffectsClock, CarriesInTheUpdateThatCounts) {
  struct Case { int h, m, s, eh, em, es; };
  for (const Case& c : {Case{0, 0, 9, 0, 0, 10}, Case{0, 0, 59, 0, 1, 0},
                        Case{0, 59, 59, 1, 0, 0}, Case{99, 59, 59, 100, 0, 0},
                        Case{0, 12, 58, 0, 12, 59}}) {
    Set(c.h, c.m, c.s);
    g->treloj.milise = MilliSecs() - 1;
    quillon::TemporizadorUpdate(g->treloj);
    EXPECT_EQ(g->treloj.horas, c.eh) << c.h << ":" << c.m << ":" << c.s;
    EXPECT_EQ(g->treloj.minutos, c.em) << c.h << ":" << c.m << ":" << c.s;
    EXPECT_EQ(g->treloj.segundos, c.es) << c.h << ":" << c.m << ":" << c.s;
  }
}

// Seconds first, then minutes, then hours, then the two colons. Digits are additive; a leading
// zero takes the blending in force (for the seconds, what the caller left); colons alpha.
TEST_F(EffectsClock, LayoutAtTheGamesPosition) {
  using S = std::vector<Shown>;
  struct Case { int h, m, s, before; S shown; };
  const int A = ALPHABLEND, L = LIGHTBLEND;
  const Case cases[] = {
      {0, 0, 0, A,
       S{{"cero", 344, A}, {"cero", 358, L}, {"cero", 305, A}, {"cero", 319, L},
         {"cero", 267, A}, {"cero", 281, L}, {"puntos", 293, A}, {"puntos", 331, A}}},
      // A frame that shows a READY / START card leaves additive blending behind it.
      {0, 0, 0, L,
       S{{"cero", 344, L}, {"cero", 358, L}, {"cero", 305, A}, {"cero", 319, L},
         {"cero", 267, A}, {"cero", 281, L}, {"puntos", 293, A}, {"puntos", 331, A}}},
      {12, 34, 56, L,
       S{{"cinco", 344, L}, {"seis", 358, L}, {"tres", 305, L}, {"cuatro", 319, L},
         {"uno", 267, L}, {"dos", 281, L}, {"puntos", 293, A}, {"puntos", 331, A}}},
      {7, 10, 9, A,
       S{{"cero", 344, A}, {"nueve", 358, L}, {"uno", 305, L}, {"cero", 319, L},
         {"cero", 267, A}, {"siete", 281, L}, {"puntos", 293, A}, {"puntos", 331, A}}},
      {108, 0, 1, A,
       S{{"cero", 344, A}, {"uno", 358, L}, {"cero", 305, A}, {"cero", 319, L},
         {"uno", 267, L}, {"cero", 281, L}, {"ocho", 295, L}, {"puntos", 293, A},
         {"puntos", 331, A}}},
  };
  for (const Case& c : cases) {
    Set(c.h, c.m, c.s);
    SetBlend(c.before);
    SetAlpha(0.6f);
    SetScale(2, 3);
    EXPECT_EQ(Render(), AsDrawn(c.shown)) << c.h << ":" << c.m << ":" << c.s;
    EXPECT_EQ(CurrentDrawState(), (DrawState{ALPHABLEND, 0.6f, 1, 1}));
  }
  // The scratch digit is left on the hours' last digit.
  EXPECT_EQ(g->puntuacion.TempImage, g->puntuacion.ocho);
}

}  // namespace
}  // namespace module_test
