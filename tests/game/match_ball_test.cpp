// The ball: creation, reset, spin, motion, both paddle responses, walls, goals, serve, drawing.
#include <cmath>
#include <limits>

#include "module_fixture.h"

namespace module_test {
namespace {

using platform::Rnd;
using platform::SeedRnd;

// Fixture for the ball tests, with the match loaded. Contacts() reads acambiar: a single paddle
// contact raises it by exactly one in the cases below, so the change in it tells whether a contact
// was found.
class MatchBall : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    LoadMatch();
  }
  // Puts the ball where a block will test it, with no drift.
  void Put(float bx, float by, float sx, float sy) {
    ball().bx = bx;
    ball().by = by;
    ball().sx = sx;
    ball().sy = sy;
    // With both drifts at zero, a move adds only sx and sy, so the tests can predict positions
    // exactly. Put leaves incremento, the spin fields and the direction flags alone.
    ball().azarx = 0;
    ball().azary = 0;
  }
  int Contacts() const { return g->mdireccion.acambiar; }
  quillon::Mdireccion& flags() { return g->mdireccion; }
};

// The constructor sets everything. iniciar puts back only the position, the speed and incremento,
// and keeps the drift, the spin cell, the spin deadline, the spin direction and the shared
// direction flags.
TEST_F(MatchBall, CreationAndResetKeepWhatAMatchCarriesOver) {
  const int now = platform::MilliSecs();
  quillon::Tball b(g->superpelota, g->gsuperpelota);
  EXPECT_EQ(b.bx, 300);
  EXPECT_EQ(b.by, 240);
  EXPECT_EQ(b.sx, -4);
  EXPECT_EQ(b.sy, 4);
  EXPECT_EQ(b.img, g->superpelota);
  EXPECT_EQ(b.glow, g->gsuperpelota);
  EXPECT_EQ(b.azarx, 0);
  EXPECT_EQ(b.azary, 0);
  EXPECT_EQ(b.incremento, 0);
  EXPECT_EQ(b.ballframe, 4);
  // The first spin step is due 25 ms after creation.
  EXPECT_EQ(b.timeframe, now + 25);
  EXPECT_EQ(b.dirframe, -1);

  b.bx = 12.5f;
  b.by = 99;
  b.sx = 7;
  b.sy = -3.3f;
  b.azarx = 0.5f;
  b.azary = 0.75f;
  b.incremento = 1.5f;
  b.ballframe = 6;
  b.timeframe = 12345;
  b.dirframe = 1;
  flags() = {1, 1, 17};
  // iniciar is called after every field has been changed, so each kept field can be told apart
  // from a reset one.
  b.iniciar();
  EXPECT_EQ(b.bx, 300);
  EXPECT_EQ(b.by, 240);
  EXPECT_EQ(b.sx, -4);
  EXPECT_EQ(b.sy, 4);
  EXPECT_EQ(b.incremento, 0);
  EXPECT_EQ(b.azarx, 0.5f);
  EXPECT_EQ(b.azary, 0.75f);
  EXPECT_EQ(b.ballframe, 6);
  EXPECT_EQ(b.timeframe, 12345);
  EXPECT_EQ(b.dirframe, 1);
  EXPECT_EQ(flags().horizontal, 1);
  EXPECT_EQ(flags().daleangulo, 1);
  EXPECT_EQ(flags().acambiar, 17);
}

TEST_F(MatchBall, SpinStepsOncePerCallHoweverLateAndWraps) {
  struct Case {
    int ballframe, dirframe, lateBy, expected;
  };
  // lateBy: how far the deadline lies behind the clock (0: exactly on it, which is not passed).
  const Case cases[] = {
      {4, -1, 100000, 3}, {0, -1, 1, 7}, {7, 1, 1, 0}, {3, 1, 0, 3}, {6, 1, 5, 7},
  };
  for (const Case& c : cases) {
    ball().ballframe = c.ballframe;
    ball().dirframe = c.dirframe;
    const int now = platform::MilliSecs();
    ball().timeframe = now - c.lateBy;
    ball().SpinAndMove();
    EXPECT_EQ(ball().ballframe, c.expected) << c.ballframe << " " << c.dirframe << " " << c.lateBy;
    // When a step is taken, the new deadline is the clock at that moment plus 25, not the old
    // deadline plus 25. When no step is taken, the deadline is unchanged.
    EXPECT_EQ(ball().timeframe, c.lateBy > 0 ? platform::MilliSecs() + 25 : now);
  }
  // A cell out of range (never left by a step) is brought back whether or not the step is due.
  ball().timeframe = platform::MilliSecs() + 1000;
  ball().ballframe = 9;
  ball().SpinAndMove();
  EXPECT_EQ(ball().ballframe, 0);
  ball().ballframe = -1;
  ball().SpinAndMove();
  EXPECT_EQ(ball().ballframe, 7);
}

TEST_F(MatchBall, MotionAddsVelocityAndDriftRoundingOnce) {
  // The largest int as a deadline keeps the spin step from ever falling due, so only the motion is
  // checked.
  ball().timeframe = std::numeric_limits<int>::max();
  ball().SpinAndMove();
  // The default speed of (-4, 4) from (300, 240) gives (296, 244).
  EXPECT_EQ(ball().bx, 296);
  EXPECT_EQ(ball().by, 244);

  // 300 + (-4.02 + 0.7): rounded once it is 296.67999267578125; rounding after each addition
  // would give 296.680023193359375.
  Put(300, 300, -4.019999980926513671875f, 4.019999980926513671875f);
  ball().azarx = 0.7f;
  ball().azary = 0.2857142984867095947265625f;
  ball().SpinAndMove();
  EXPECT_EQ(ball().bx, 296.67999267578125f);
  // The y sum is formed in double and rounded to float once, which is the same single rounding the
  // x check relies on.
  EXPECT_EQ(ball().by, static_cast<float>(300.0 + (4.019999980926513671875 +
                                                   double(0.2857142984867095947265625f))));
}

// Each case puts the ball at one position, moving toward the paddle under test, and expects a
// contact count change of exactly 1 or 0. The what string names the pixel rule behind each case.
TEST_F(MatchBall, ContactIsPixelExactAtTruncatedPositionsWithCellZero) {
  struct Case {
    bool rightPaddle;
    float bx, by;
    bool contact;
    const char* what;
  };
  // Paddles at y 240. The boxes of the two cells overlap in every case.
  const Case cases[] = {
      {false, 41, 250, true, "ball's left column on the paddle's face"},
      {false, 42, 250, false, "only the seven field-facing columns"},
      {false, 41.99f, 250, true, "x truncated, not rounded"},
      {false, 41, 233.99f, false, "y truncated, not rounded"},
      {false, 41, 234, true, "lowest row that reaches the face"},
      {false, 24, 223, false, "only the paddle's rows 0 to 2"},
      {false, 24, 224, true, "the paddle's row 3"},
      {false, 7, 237, false, "only the transparent notch behind the outline"},
      {true, 576, 250, true, "ball's right column on the right paddle's face"},
      {true, 575.99f, 250, false, "only the right paddle's field-facing columns, truncated"},
      {true, 600, 223, false, "only the right paddle's rows 0 to 2"},
  };
  for (const Case& c : cases) {
    Put(c.bx, c.by, c.rightPaddle ? 4.0f : -4.0f, 4);
    const int before = Contacts();
    if (c.rightPaddle)
      RightContact();
    else
      LeftContact();
    EXPECT_EQ(Contacts() - before, c.contact ? 1 : 0) << c.what;
  }
}

// This scans ball positions near the left paddle at (16, 240) for the first cell whose collision
// answer differs from cell 0's. It shows that the contact check follows cell 0 even while that
// other cell is shown, checking only the first such place found.
TEST_F(MatchBall, ContactUsesCellZeroWhateverCellIsShown) {
  // Look for a place where another cell of the strip would touch the paddle and cell 0 would not
  // (or the other way round); the block must answer as cell 0 does.
  for (int cell = 1; cell <= 7; ++cell) {
    for (int x = 30; x <= 45; ++x) {
      for (int y = 215; y <= 305; ++y) {
        const int with0 = platform::ImagesCollide(g->superpelota, x, y, 0, g->nraqueta1, 16, 240, 0);
        const int withCell =
            platform::ImagesCollide(g->superpelota, x, y, cell, g->nraqueta1, 16, 240, 0);
        if (with0 == withCell) continue;
        Put(static_cast<float>(x), static_cast<float>(y), -4, 4);
        ball().ballframe = cell;
        const int before = Contacts();
        LeftContact();
        EXPECT_EQ(Contacts() - before, with0) << "cell " << cell << " at " << x << "," << y;
        return;
      }
    }
  }
  // If every cell collides the same way over the whole scanned area, there is nothing to tell
  // apart, and the test is skipped rather than passed.
  GTEST_SKIP() << "every spin cell has the same solid shape near the paddle's face";
}

// Contact height is by + 14. With the paddle at 240, by 255 gives 269 = y + 29. Below y + 29 the
// ball is sent up, and above y + 35 it is sent down. Strictly between the two, the sign is kept
// and horizontal is set. At exactly y + 29 or y + 35 the sign is kept and nothing is set.
TEST_F(MatchBall, LeftZonesAroundThePaddlesMiddle) {
  struct Case {
    float by, sy;
    float expectedSy;
    int expectedHorizontal;
    const char* what;
  };
  // g4 is the float nearest 4.02, which is 4 grown by one contact's incremento of 0.02.
  const float g4 = 4.019999980926513671875f;
  const Case cases[] = {
      {254, 4, -g4, 0, "upper zone turns a downward ball up"},
      {254, -4, -g4, 0, "upper zone keeps an upward ball"},
      {255, 4, g4, 0, "contact height exactly y + 29: no zone"},
      {255, -4, -g4, 0, "contact height exactly y + 29: no zone"},
      {258, 4, g4, 1, "centre band keeps the sign and arms the flat return"},
      {258, -4, -g4, 1, "centre band keeps the sign and arms the flat return"},
      {261, -4, -g4, 0, "contact height exactly y + 35: no zone"},
      {262, -4, g4, 0, "lower zone turns an upward ball down"},
      {262, 4, g4, 0, "lower zone keeps a downward ball"},
      // 254.9999847412109375 + 14 lies halfway between two floats and rounds to 269.
      {254.9999847412109375f, 4, g4, 0, "contact height rounded onto y + 29"},
      {254.999969482421875f, 4, -g4, 0, "contact height just under y + 29"},
  };
  for (const Case& c : cases) {
    // Clearing the flags rules out the flat return and the steep boost, so only the zone rule acts
    // on sy.
    flags() = {};
    Put(41, c.by, -4, c.sy);
    ball().incremento = 0;
    LeftContact();
    EXPECT_EQ(ball().sy, c.expectedSy) << c.what << " by " << c.by;
    EXPECT_EQ(flags().horizontal, c.expectedHorizontal) << c.what << " by " << c.by;
    // Every left contact sends the ball right at 4 plus the new incremento, whatever the zone.
    EXPECT_EQ(ball().sx, g4) << c.what;
  }
}

TEST_F(MatchBall, LeftResponseArithmeticToTheLastBit) {
  struct Case {
    quillon::Mdireccion before;  // horizontal, daleangulo, acambiar
    float by, sx, sy, incremento;
    float expectedIncremento, expectedSx, expectedSy;
    int expectedHorizontal, expectedDaleangulo;
    const char* what;
  };
  // i1 is the float nearest 0.02, the growth that one contact adds to incremento.
  const float i1 = 0.0199999995529651641845703125f;
  const float v4 = 4.019999980926513671875f;  // 4 + i1
  // Flat-return cases: sx becomes |sx| + 2 + incremento (4 + 2 + i1 = 6.02) and sy becomes 3.3 +
  // incremento, with the zone choosing its sign. Cap cases: incremento stops at 5, so a plain
  // return gives 4 + 5 = 9 and a flat one gives 3.3 + 5 = 8.3.
  const Case cases[] = {
      {{0, 0, 0}, 250, -4, 4, 0, i1, v4, -v4, 0, 0,
       "first contact after a serve, upper zone (contact height y + 10)"},
      {{0, 0, 0}, 258, -4, 4, 0, i1, v4, v4, 1, 0,
       "centre band (y + 32): still going down, faster, the flat return armed"},
      {{1, 0, 1}, 270, -4, -4, 0, i1, 6.019999980926513671875f, 3.3199999332427978515625f, 0, 1,
       "the flat return: -4 to -6, reversed and grown; sy 3.3 grown"},
      // 8.01999998... is a tie and rounds to the even float.
      {{1, 0, 10}, 270, -5.5f, -4, 0.5f, 0.519999980926513671875f, 8.020000457763671875f,
       3.8199999332427978515625f, 0, 1, "flat return from incremento 0.5, lower zone"},
      {{0, 0, 10}, 250, -4, -4, 4.99f, 5, 9, -9, 0, 0, "at the cap: -4 in the upper zone"},
      {{1, 0, 10}, 270, -4, -4, 5, 5, 11, 8.30000019073486328125f, 0, 1,
       "at the cap: a flat return's 3.3 in the lower zone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    flags() = c.before;
    Put(41, c.by, c.sx, c.sy);
    ball().incremento = c.incremento;
    LeftContact();
    EXPECT_EQ(ball().incremento, c.expectedIncremento);
    EXPECT_EQ(ball().sx, c.expectedSx);
    EXPECT_EQ(ball().sy, c.expectedSy);
    // Each left response moves the ball from 41 to 45, clear of the paddle's face, and leaves by
    // as it was.
    EXPECT_EQ(ball().bx, 45);  // pushed out of the paddle
    EXPECT_EQ(ball().by, c.by);
    EXPECT_EQ(flags().horizontal, c.expectedHorizontal);
    EXPECT_EQ(flags().daleangulo, c.expectedDaleangulo);
    EXPECT_EQ(flags().acambiar, c.before.acambiar + 1);
  }
}

// Each contact adds the float 0.02. Summed in float, 250 contacts reach only 4.999996, so the cap
// of 5 is first hit on contact 251 and held after that.
TEST_F(MatchBall, IncrementFirstReachesItsCapAtThe251stContact) {
  for (int i = 1; i <= 252; ++i) {
    Put(41, 250, -4, 4);
    LeftContact();
    if (i == 250) {
      EXPECT_EQ(ball().incremento, 4.999996185302734375f);
    }
    if (i >= 251) {
      EXPECT_EQ(ball().incremento, 5) << i;
    }
  }
  EXPECT_EQ(Contacts(), 252);
}

TEST_F(MatchBall, DriftIsTwoDrawsOverSevenXFirst) {
  SeedRnd(4321);
  // Two draws of Rnd(2, 7) / 7 from a known seed: the first becomes azarx and the second azary. An
  // equal step count afterwards shows a contact makes no other draw.
  const double first = Rnd(2, 7) / 7;
  const double second = Rnd(2, 7) / 7;
  const long long steps = pt::RandomSteps();
  for (bool rightPaddle : {false, true}) {
    SeedRnd(4321);
    if (rightPaddle) {
      Put(576, 250, 4, 4);
      RightContact();
    } else {
      Put(41, 250, -4, 4);
      LeftContact();
    }
    EXPECT_EQ(ball().azarx, static_cast<float>(first)) << rightPaddle;
    EXPECT_EQ(ball().azary, static_cast<float>(second)) << rightPaddle;
    EXPECT_EQ(pt::RandomSteps(), steps);  // nothing else draws
  }
  // Whatever the generator gives, a drift is one draw in [2, 7) over 7, stored as a float: from
  // 2/7 up to 1 (the largest quotients round up to it), never outside.
  for (int seed = 1; seed <= 300; ++seed) {
    SeedRnd(seed * 7919);
    Put(41, 250, -4, 4);
    LeftContact();
    for (float d : {ball().azarx, ball().azary}) {
      EXPECT_GE(d, 0.2857142984867095947265625f) << seed;
      EXPECT_LE(d, 1.0f) << seed;
    }
  }
}

// The first frame moves the ball from 28 to 24, finds contact, turns sx to +4.02 and pushes it
// back to 28, still on the face. The second frame then responds again: incremento 0.04, and both
// speeds turned to -4.06.
TEST_F(MatchBall, ContactLastingTwoFramesRunsTheWholeResponseTwice) {
  // Moved from (28, 246) onto the paddle's face; the push-out and the motion keep it there.
  Put(28, 246, -4, 4);
  ball().timeframe = std::numeric_limits<int>::max();
  UpdateBall();
  EXPECT_EQ(ball().sx, 4.019999980926513671875f);
  EXPECT_EQ(ball().bx, 28);
  UpdateBall();
  EXPECT_EQ(Contacts(), 2);
  EXPECT_EQ(ball().incremento, 0.039999999105930328369140625f);
  EXPECT_EQ(ball().sx, -4.059999942779541015625f);
  EXPECT_EQ(ball().sy, -4.059999942779541015625f);
  EXPECT_GE(ball().bx, 36.0f);  // 24, pushed 4, moved 4.02 plus the drift, pushed 4
  // The spin direction is left at 1 by the second response.
  EXPECT_EQ(ball().dirframe, 1);
  const auto plays = Plays();
  ASSERT_EQ(plays.size(), 2u);
  for (const auto& p : plays) {
    EXPECT_EQ(p.sound, Name(g->sonido.ping));
    EXPECT_FALSE(p.allocated);
  }
  // Each ping is played on its own channel, and neither channel is allocated by the caller.
  EXPECT_NE(plays[0].channel, plays[1].channel);
}

// A left contact sets the spin to 1 and requests a colour 2 wave at the pushed-out x (45) and at
// by + 12. It plays ping once.
TEST_F(MatchBall, LeftFeedbackSoundSpinAndRedWave) {
  left().y = 40;
  Put(41, 52.700000762939453125f, -4, 4);
  ball().dirframe = -1;
  LeftContact();
  EXPECT_EQ(ball().dirframe, 1);
  EXPECT_EQ(g->twaveF.lanzando, 1);
  EXPECT_EQ(g->twaveF.PelotazoX, 45);  // after the push-out
  // 52.700000762939453125 + 12 is a tie: stored as the even float.
  EXPECT_EQ(g->twaveF.PelotazoY, 64.6999969482421875f);
  EXPECT_EQ(g->twaveF.PelotazoC, 2.0f);
  const auto plays = Plays();
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].sound, Name(g->sonido.ping));
  EXPECT_FALSE(plays[0].allocated);
}

TEST_F(MatchBall, SteepBoostOnlyAtTheFourthContactFrame) {
  // boosted is 4.02 × 2.4 in float. The boost multiplies the grown sy by 2.4 when daleangulo is
  // armed and acambiar is 3 before the contact.
  const float boosted = 9.6480007171630859375f;
  // Lower and upper zone, first contact after a serve, daleangulo armed, three contacts counted.
  for (float by : {270.0f, 250.0f}) {
    flags() = {0, 1, 3};
    Put(41, by, -4, 4);
    ball().incremento = 0;
    LeftContact();
    EXPECT_EQ(ball().sy, by == 270 ? boosted : -boosted);
    EXPECT_EQ(flags().daleangulo, 0);
    EXPECT_EQ(flags().acambiar, 4);
  }
  // The flat return of the same frame arms it: 3.82 after the growth becomes 9.168.
  flags() = {1, 0, 3};
  Put(41, 270, -5.5f, -4);
  ball().incremento = 0.5f;
  LeftContact();
  EXPECT_EQ(ball().sy, 9.16800022125244140625f);
  EXPECT_EQ(flags().horizontal, 0);
  EXPECT_EQ(flags().daleangulo, 0);
  EXPECT_EQ(flags().acambiar, 4);

  // Any other count leaves daleangulo armed and the speed unboosted.
  for (int count : {0, 1, 2, 4, 5}) {
    flags() = {0, 1, count};
    Put(41, 270, -4, 4);
    ball().incremento = 0;
    LeftContact();
    EXPECT_EQ(ball().sy, 4.019999980926513671875f) << count;
    EXPECT_EQ(flags().daleangulo, 1) << count;
    EXPECT_EQ(flags().acambiar, count + 1);
  }
  // A centre-band hit at the fourth frame only arms the return; the boost's moment has passed.
  flags() = {0, 0, 3};
  Put(41, 258, -4, 4);
  ball().incremento = 0;
  LeftContact();
  EXPECT_EQ(flags().horizontal, 1);
  EXPECT_EQ(flags().daleangulo, 0);
  Put(41, 270, -4, 4);
  ball().incremento = 0;
  LeftContact();
  EXPECT_EQ(flags().daleangulo, 1);
  EXPECT_EQ(ball().sy, 3.3199999332427978515625f);
}

// On the right, the band is the same as on the left (contact strictly between y + 29 and y + 35).
// The up/down split, though, sits at y + 32 (by 258): above it sy turns up, below it turns down,
// and exactly on it the sign is kept.
TEST_F(MatchBall, RightZonesSplitAtTheMiddleRowWithBandAcrossIt) {
  struct Case {
    float by;
    int sy, expectedSign, expectedHorizontal;
    const char* what;
  };
  const Case cases[] = {
      {254, 4, -1, 0, "upper zone, below the band"},
      {255, 4, -1, 0, "upper zone, on the band's edge"},
      {256, 4, -1, 1, "upper zone and centre band"},
      {258, 4, 1, 1, "exactly on the split: sign kept, band armed"},
      {258, -4, -1, 1, "exactly on the split: sign kept, band armed"},
      {260, -4, 1, 1, "lower zone and centre band"},
      {261, -4, 1, 0, "lower zone, on the band's edge"},
      {262, -4, 1, 0, "lower zone"},
  };
  for (const Case& c : cases) {
    flags() = {};
    Put(576, c.by, 4, static_cast<float>(c.sy));
    ball().incremento = 0;
    RightContact();
    EXPECT_EQ(ball().sy, c.expectedSign * 4.019999980926513671875f) << c.what;
    EXPECT_EQ(flags().horizontal, c.expectedHorizontal) << c.what;
  }
}

TEST_F(MatchBall, WhatARightContactLeaves) {
  const float i = 0.0199999995529651641845703125f;
  struct Case {
    bool flat;
    float by, s, v;
    float sx, sy;
  };
  const float v4 = 4.019999980926513671875f;     // 4 + i
  const float v33 = 3.3199999332427978515625f;   // 3.3 + i
  const float s6 = 6.019999980926513671875f;     // 4 + 2 + i
  const float s75 = 7.519999980926513671875f;    // 5.5 + 2 + i
  const Case cases[] = {
      {false, 250, 4, 4, -v4, -v4},   {false, 250, 4, -4, -v4, -v4},
      {false, 266, 4, 4, -v4, v4},    {false, 266, 4, -4, -v4, v4},
      {false, 258, 4, 4, -v4, v4},    {false, 258, 4, -4, -v4, -v4},
      {true, 250, 4, 4, -s6, -v33},   {true, 266, 4, -4, -s6, v33},
      {true, 258, 4, -4, -s6, v33},   {true, 266, 5.5f, -4, -s75, v33},
      // Either side of the split row 272 (contact at by + 14): 257 is still the upper zone,
      // 259 already the lower.
      {false, 257, 4, 4, -v4, -v4},   {false, 257, 4, -4, -v4, -v4},
      {false, 259, 4, 4, -v4, v4},    {false, 259, 4, -4, -v4, v4},
  };
  for (const Case& c : cases) {
    // acambiar starts at 10, so no steep boost can fire. daleangulo is expected to be 1 only after
    // a flat return.
    flags() = {c.flat ? 1 : 0, 0, 10};
    Put(576, c.by, c.s, c.v);
    ball().incremento = 0;
    RightContact();
    EXPECT_EQ(ball().incremento, i);
    EXPECT_EQ(ball().sx, c.sx) << c.flat << " " << c.by << " " << c.v;
    EXPECT_EQ(ball().sy, c.sy) << c.flat << " " << c.by << " " << c.v;
    // Each right response moves the ball from 576 to 572, clear of the paddle, and turns sx
    // negative.
    EXPECT_EQ(ball().bx, 572);
    EXPECT_EQ(flags().daleangulo, c.flat ? 1 : 0);
    EXPECT_EQ(flags().acambiar, 11);
  }
}

TEST_F(MatchBall, RightFeedbackSoundSpinAndPurpleWave) {
  // Pushed from 576.5 to 572.5, the ball sets the spin to -1 and requests a colour 4 wave at
  // (597.5, 275.25), which is 25 past the pushed-out x and 25 below by. It plays pong once.
  Put(576.5f, 250.25f, 4, 4);
  ball().dirframe = 1;
  RightContact();
  EXPECT_EQ(ball().bx, 572.5f);
  EXPECT_EQ(ball().dirframe, -1);
  EXPECT_EQ(g->twaveF.lanzando, 1);
  EXPECT_EQ(g->twaveF.PelotazoX, 597.5f);
  EXPECT_EQ(g->twaveF.PelotazoY, 275.25f);
  EXPECT_EQ(g->twaveF.PelotazoC, 4.0f);
  EXPECT_GE(ball().azarx, 0.2857142984867095947265625f);
  EXPECT_LE(ball().azarx, 1.0f);
  EXPECT_GE(ball().azary, 0.2857142984867095947265625f);
  EXPECT_LE(ball().azary, 1.0f);
  const auto plays = Plays();
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].sound, Name(g->sonido.pong));
  EXPECT_FALSE(plays[0].allocated);
}

// Four contacts: a centre band on the left sets horizontal, and a flat return on the right arms
// the boost. The third contact, at count 2, leaves the boost armed. The fourth, at count 3 on the
// right, spends it.
TEST_F(MatchBall, PlainRallyBoostsAtTheFourthContactOnTheRight) {
  Put(41, 258, -4, 4);  // 1: left, centre band
  LeftContact();
  EXPECT_EQ(flags().horizontal, 1);
  Put(576, 250, 4, 4);  // 2: right, flat return arms the boost
  RightContact();
  EXPECT_EQ(flags().daleangulo, 1);
  Put(41, 250, -4, -4);  // 3: left, no boost yet
  LeftContact();
  EXPECT_EQ(flags().daleangulo, 1);
  const float before = -4;
  Put(576, 266, 4, before);  // 4: right, lower zone
  const float inc = ball().incremento;
  RightContact();
  // The expected sy repeats the float steps: incremento + 0.02 rounded, plus 4 rounded, then × 2.4
  // rounded.
  const float grown = static_cast<float>(4.0 + double(static_cast<float>(double(inc) + double(0.02f))));
  EXPECT_EQ(ball().sy, static_cast<float>(double(grown) * double(2.4f)));
  EXPECT_EQ(flags().daleangulo, 0);
  EXPECT_EQ(flags().acambiar, 4);
}

// Bounces happen only strictly past y 40 or y 420. A bounce reverses sy whatever its sign, moves
// by 4 back inside, plays rebote and requests a wave: colour 1 at the top, colour 2 at the bottom.
// A ball exactly on either line is left alone.
TEST_F(MatchBall, WallsBounceStrictlyBeyondTheirLinesWhateverTheSign) {
  struct Case {
    float by, sy;
    bool bounce;
    float by2, sy2, px, py, pc;
  };
  const Case cases[] = {
      {40, -4, false, 40, -4, 0, 0, 0},
      {39.5f, -4, true, 43.5f, 4, 212, 68.5f, 1},
      {39.5f, 3.3f, true, 43.5f, -3.3f, 212, 68.5f, 1},  // still beyond: turned again
      {420, 4, false, 420, 4, 0, 0, 0},
      {420.5f, 4, true, 416.5f, -4, 221, 416.5f, 2},
      {420.5f, -3.3f, true, 416.5f, 3.3f, 221, 416.5f, 2},
  };
  for (const Case& c : cases) {
    // The wave request fields are cleared before each case, so zeros afterwards show that no
    // bounce happened.
    g->twaveF.lanzando = 0;
    g->twaveF.PelotazoX = g->twaveF.PelotazoY = g->twaveF.PelotazoC = 0;
    const size_t mark = Plays().size();
    Put(200, c.by, 4, c.sy);
    WallsGoalsServe();
    EXPECT_EQ(ball().by, c.by2) << c.by;
    EXPECT_EQ(ball().sy, c.sy2) << c.by;
    EXPECT_EQ(g->twaveF.lanzando, c.bounce ? 1 : 0);
    EXPECT_EQ(g->twaveF.PelotazoX, c.px);
    EXPECT_EQ(g->twaveF.PelotazoY, c.py);
    EXPECT_EQ(g->twaveF.PelotazoC, c.pc);
    const auto plays = Plays();
    ASSERT_EQ(plays.size() - mark, c.bounce ? 1u : 0u) << c.by;
    if (c.bounce) {
      EXPECT_EQ(plays.back().sound, Name(g->sonido.rebote));
      EXPECT_FALSE(plays.back().allocated);
    }
  }
}

TEST_F(MatchBall, BallLeftBeyondTheTopLineJittersBackInside) {
  // Deep past the line and slow: turned and pushed in every frame until it is back inside.
  Put(200, 30, 0.5f, -3.3f);
  ball().timeframe = std::numeric_limits<int>::max();
  // Frame 1 moves 30 to 26.7, which is still past 40, so it turns and is pushed to 30.7. Frame 2
  // gives 34, then 38, with sy reversed again. Frame 3 gives 34.7, then 38.7. Frame 4 reaches 42,
  // inside, so there are three bounces.
  const float expected[][2] = {{30.7f, 3.3f}, {38, -3.3f}, {38.7f, 3.3f}, {42, 3.3f}};
  for (const auto& e : expected) {
    UpdateBall();
    EXPECT_FLOAT_EQ(ball().by, e[0]);
    EXPECT_EQ(ball().sy, e[1]);
  }
  int walls = 0;
  for (const auto& p : Plays()) walls += p.sound == Name(g->sonido.rebote);
  EXPECT_EQ(walls, 3);
}

TEST_F(MatchBall, GoalsScoreOncePerExitAndServeAtOnce) {
  struct Case {
    float bx;
    int p1, p2;
    float sx;
  };
  const Case cases[] = {
      {0, 0, 0, 0}, {640, 0, 0, 0}, {-0.5f, 0, 1, 4}, {640.5f, 1, 0, -4}, {-900, 0, 1, 4},
  };
  for (const Case& c : cases) {
    g->ScorePlayer1 = g->ScorePlayer2 = 0;
    Put(c.bx, 200, c.bx < 320 ? -6.5f : 6.5f, 3.3f);
    ball().incremento = 1.25f;
    WallsGoalsServe();
    EXPECT_EQ(g->ScorePlayer1, c.p1) << c.bx;
    EXPECT_EQ(g->ScorePlayer2, c.p2) << c.bx;
    if (c.sx == 0) {
      EXPECT_EQ(ball().bx, c.bx);
      EXPECT_EQ(ball().incremento, 1.25f);
      continue;
    }
    // A goal serves at once: the ball goes to (300, 240), sy is ±4 and incremento goes back to 0.
    EXPECT_EQ(ball().bx, 300);
    EXPECT_EQ(ball().by, 240);
    EXPECT_EQ(ball().sx, c.sx);
    EXPECT_TRUE(ball().sy == 4 || ball().sy == -4);
    EXPECT_EQ(ball().incremento, 0);
  }
}

TEST_F(MatchBall, ServeReseedsFromTheClockBeforeItsDrawAndKeepsTheRest) {
  bool sawUp = false, sawDown = false;
  for (int round = 0; round < 12 && !(sawUp && sawDown); ++round) {
    // Readings move the virtual clock on by 1 ms every 1000 of them: about 2.8 s a round, so the
    // seeds differ enough for both draws to come up.
    for (int i = 0; i < 2777777; ++i) platform::MilliSecs();
    const int now = platform::MilliSecs();
    // The expected draw comes from a generator seeded with the clock reading. The generator is
    // then reseeded with 99 and advanced one draw, so a matching state afterwards shows that the
    // serve reseeded from the clock itself.
    SeedRnd(now);
    const int expectedDraw = static_cast<int>(Rnd(1.0, 3.0));
    const int expectedState = pt::RandomState();
    SeedRnd(99);
    Rnd();
    Put(-1, 200, -4, 4);
    ball().azarx = 0.5f;
    ball().azary = 0.625f;
    ball().ballframe = 3;
    ball().timeframe = 777;
    ball().dirframe = 1;
    flags() = {1, 1, 9};
    left().y = 100;
    right().y = 300;
    g->twaveF.PelotazoX = 1;
    g->twaveF.lanzando = 0;
    WallsGoalsServe();
    // A serve is only comparable if the clock has not moved during the call; otherwise the round
    // is repeated.
    if (platform::MilliSecs() != now) continue;  // the clock moved under the serve: try again
    EXPECT_EQ(pt::RandomState(), expectedState);
    // A draw of 1 serves downward (sy 4), and any other draw serves upward.
    EXPECT_EQ(ball().sy, expectedDraw == 1 ? 4 : -4);
    (expectedDraw == 1 ? sawDown : sawUp) = true;
    EXPECT_EQ(ball().azarx, 0.5f);
    EXPECT_EQ(ball().azary, 0.625f);
    EXPECT_EQ(ball().ballframe, 3);
    EXPECT_EQ(ball().timeframe, 777);
    EXPECT_EQ(ball().dirframe, 1);
    EXPECT_EQ(flags().horizontal, 1);
    EXPECT_EQ(flags().daleangulo, 1);
    EXPECT_EQ(flags().acambiar, 9);
    EXPECT_EQ(left().y, 100);
    EXPECT_EQ(right().y, 300);
    EXPECT_EQ(g->twaveF.PelotazoX, 1);  // the serve requests no wave
    EXPECT_EQ(g->twaveF.lanzando, 0);
  }
  // Both serve directions must have come up within the twelve rounds.
  EXPECT_TRUE(sawUp && sawDown);
  const auto plays = Plays();
  ASSERT_FALSE(plays.empty());
  EXPECT_EQ(plays.back().sound, Name(g->sonido.gol));
  EXPECT_FALSE(plays.back().allocated);
}

TEST_F(MatchBall, WallAndGoalInOneCallPlayBothAndServe) {
  // At (640.5, 39) the top-wall bounce runs first and requests its colour 1 wave, at (652.5, 68).
  // The goal then scores for player one and serves, so rebote is played before gol.
  Put(640.5f, 39, 6, -4);
  WallsGoalsServe();
  EXPECT_EQ(g->ScorePlayer1, 1);
  EXPECT_EQ(ball().bx, 300);
  EXPECT_EQ(ball().by, 240);
  EXPECT_EQ(g->twaveF.PelotazoX, 652.5f);
  EXPECT_EQ(g->twaveF.PelotazoY, 68);
  EXPECT_EQ(g->twaveF.PelotazoC, 1);
  const auto plays = Plays();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].sound, Name(g->sonido.rebote));
  EXPECT_EQ(plays[1].sound, Name(g->sonido.gol));
}

TEST_F(MatchBall, PaddleContactAndWallInOneCallTheWallWaveWins) {
  // The left contact turns the ball upward and requests a colour 2 wave. The wall then turns it
  // back down and its colour 1 request replaces the paddle's one, so the sounds come out as ping
  // then rebote.
  left().y = 40;
  Put(45, 34, -4, 4);  // moves onto (41, 38): on the paddle's face and above the top wall
  ball().timeframe = std::numeric_limits<int>::max();
  UpdateBall();
  EXPECT_EQ(ball().sy, 4.019999980926513671875f);  // turned up by the zone, down by the wall
  EXPECT_EQ(ball().by, 42);
  EXPECT_EQ(g->twaveF.PelotazoX, 57);
  EXPECT_EQ(g->twaveF.PelotazoY, 67);
  EXPECT_EQ(g->twaveF.PelotazoC, 1);
  const auto plays = Plays();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].sound, Name(g->sonido.ping));
  EXPECT_EQ(plays[1].sound, Name(g->sonido.rebote));
}

// The shown cell 6 of the ball and of its glow is drawn at the unrounded position. The ball uses
// ALPHABLEND and the glow LIGHTBLEND, both at the alpha in force. The pass ends with ALPHABLEND
// and keeps that alpha.
TEST_F(MatchBall, RenderDrawsTheShownCellAtTheRealPositionAndLeavesAlphaBlend) {
  platform::SetBlend(platform::SOLIDBLEND);
  platform::SetAlpha(0.5f);
  platform::SetScale(1, 1);
  ball().bx = 300.5f;
  ball().by = 240.25f;
  ball().ballframe = 6;
  ball().render();
  const auto call = [](const platform::Image& img, int blend) {
    return pt::DrawCall{platform::ImageName(img), 6, 300.5f, 240.25f, 0, 0, 1, 1, blend, 0.5f};
  };
  EXPECT_EQ(pt::CurrentDrawCalls(),
            (std::vector<pt::DrawCall>{call(g->superpelota, platform::ALPHABLEND),
                                       call(g->gsuperpelota, platform::LIGHTBLEND)}));
  EXPECT_EQ(CurrentDrawState(), (DrawState{platform::ALPHABLEND, 0.5f, 1, 1}));
}

}  // namespace
}  // namespace module_test
