// The program-wide random generator, and the clock.
#include <SDL.h>

#include <climits>
#include <cmath>

#include "fixtures.h"

namespace {

using platform::Rnd;
using platform::testing::RandomState;
using platform::testing::RandomSteps;

// Checks the program-wide generator against an independent Lehmer reference computed here. The
// state is read through RandomState and the steps through RandomSteps, and each Rnd() call
// advances the state two steps. SeedRnd and Reset set the state, and Rnd bounds, Rand's inclusive
// integers and the seed range are each checked. ClockTest checks the virtual clock that Flip
// advances by whole frames at 60 per second, and the real clock chosen by Config.
class RandomTest : public fixtures::PlatformTest {};

// 48271^n * s mod (2^31 - 1), by repeated squaring in 64 bits.
long long Lehmer(long long s, int n) {
  // The modulus is 2^31 - 1 and the multiplier 48271; each product stays below 2^62, so 64 bits
  // never overflow.
  const long long m = 2147483647;
  long long base = 48271, result = 1;
  // Square-and-multiply over the bits of n: for n = 2 the first pass only squares base, and the
  // second multiplies that square into result.
  for (; n > 0; n >>= 1) {
    if (n & 1) result = result * base % m;
    base = base * base % m;
  }
  return result * s % m;
}

struct Star {
  float x, y;
};
Star NextStar() {
  Star s;
  // Two Rnd calls per star at two steps each make four steps, so 101 stars give 404.
  s.x = static_cast<float>(Rnd(640));
  s.y = static_cast<float>(Rnd(480));
  return s;
}

TEST_F(RandomTest, StarFieldFromTheInitialState) {
  EXPECT_EQ(RandomState(), 4660);
  std::vector<Star> layer1, layer2;
  for (int i = 0; i < 101; ++i) layer1.push_back(NextStar());
  EXPECT_EQ(RandomSteps(), 404);
  for (int i = 0; i < 101; ++i) layer2.push_back(NextStar());
  EXPECT_EQ(RandomSteps(), 808);
  EXPECT_EQ(RandomState(), Lehmer(4660, 808));

  // Exact float comparisons pin the generator's output bit for bit, starting from the state that
  // Reset gives.
  EXPECT_EQ(layer1[0].x, 268.15277f);
  EXPECT_EQ(layer1[0].y, 102.03030f);
  EXPECT_EQ(layer1[1].x, 444.34222f);
  EXPECT_EQ(layer1[1].y, 71.693993f);
  EXPECT_EQ(layer2[0].x, 11.701596f);
  EXPECT_EQ(layer2[0].y, 386.01999f);
  EXPECT_NEAR(layer1[100].x, 388.3116, 5e-5);
  EXPECT_NEAR(layer1[100].y, 304.2423, 5e-5);
  EXPECT_NEAR(layer2[100].x, 487.3644, 5e-5);
  EXPECT_NEAR(layer2[100].y, 274.1685, 5e-5);

  // The extremes over both layers show the coordinates stay inside [0, 640) and [0, 480).
  float minX = 1e9f, maxX = -1, minY = 1e9f, maxY = -1;
  for (const auto* layer : {&layer1, &layer2}) {
    for (const Star& s : *layer) {
      minX = std::min(minX, s.x), maxX = std::max(maxX, s.x);
      minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
    }
  }
  EXPECT_NEAR(minX, 0.6345, 5e-5);
  EXPECT_NEAR(maxX, 638.6274, 5e-5);
  EXPECT_NEAR(minY, 2.2526, 5e-5);
  EXPECT_NEAR(maxY, 478.2243, 5e-5);
}

TEST_F(RandomTest, EachStepIsOneLehmerStep) {
  for (int i = 1; i <= 50; ++i) {
    Rnd();
    // Two steps per Rnd() call, so after i calls the state is the reference advanced 2i steps.
    ASSERT_EQ(RandomState(), Lehmer(4660, 2 * i)) << i;
  }
  // From states near the top of the range too, where Schrage's method must add the modulus.
  for (int seed : {2147483646, 2147483000, 44488, 44487, 1}) {
    platform::SeedRnd(seed);
    for (int i = 1; i <= 20; ++i) {
      Rnd();
      ASSERT_EQ(RandomState(), Lehmer(seed, 2 * i)) << seed << " " << i;
    }
  }
}

TEST_F(RandomTest, UnitRealTakesBitsOfTwoConsecutiveStates) {
  const long long s1 = Lehmer(4660, 1), s2 = Lehmer(4660, 2);
  // The mask keeps bits 2 to 28 of the first state, and the next one bits 3 to 28 of the second.
  // Dividing by 2^27 and then by 2^29 assembles the real from both.
  const double a = static_cast<double>(s1 & ((1 << 29) - 4));
  const double b = static_cast<double>(s2 & ((1 << 29) - 8));
  EXPECT_EQ(Rnd(), (a + b / 134217728.0) / 536870912.0);
}

TEST_F(RandomTest, RndBoundsInEitherOrder) {
  for (int i = 0; i < 2000; ++i) {
    // Bounds are half-open: the low bound can come out, the high one never.
    const double r = Rnd(1, 3);
    ASSERT_GE(r, 1.0);
    ASSERT_LT(r, 3.0);
  }
  platform::SeedRnd(99);
  // Reseeding replays the same unit real u, so Rnd(2, 7) is 2 + 5u whichever bound comes first,
  // and Rnd(640) is 640u.
  const double forward = Rnd(2, 7);
  platform::SeedRnd(99);
  const double unit = Rnd();
  platform::SeedRnd(99);
  const double backward = Rnd(7, 2);
  EXPECT_EQ(forward, 2 + unit * 5);
  EXPECT_EQ(backward, 2 + unit * 5);
  platform::SeedRnd(99);
  EXPECT_EQ(Rnd(640), unit * 640);
}

TEST_F(RandomTest, RandIsInclusiveAtBothEnds) {
  struct Case {
    int a, b, lo, hi;
  } cases[] = {{7, 10, 7, 10}, {10, 7, 7, 10}, {3, 1, 1, 3}, {-2, 2, -2, 2}, {5, 5, 5, 5}, {0, 1, 0, 1}};
  for (const Case& c : cases) {
    // One counter per value in [lo, hi]; 4000 draws must reach every value, ends included.
    std::vector<int> seen(static_cast<std::size_t>(c.hi - c.lo + 1));
    for (int i = 0; i < 4000; ++i) {
      const int v = platform::Rand(c.a, c.b);
      ASSERT_GE(v, c.lo) << c.a << "," << c.b;
      ASSERT_LE(v, c.hi) << c.a << "," << c.b;
      ++seen[static_cast<std::size_t>(v - c.lo)];
    }
    for (int n : seen) EXPECT_GT(n, 0) << c.a << "," << c.b;
  }
  // Rand(x) is Rand(1, x); the extremes of int do not overflow.
  const int one = platform::Rand(3);
  EXPECT_TRUE(one >= 1 && one <= 3);
  for (int i = 0; i < 100; ++i) {
    // The span from INT_MIN to INT_MAX does not fit in int, so this only checks that the call
    // completes.
    const int v = platform::Rand(INT_MIN, INT_MAX);
    (void)v;
  }
  // One real per integer: Rand(a, b) = a + floor(r * (b - a + 1)).
  platform::SeedRnd(4242);
  const double r = Rnd();
  platform::SeedRnd(4242);
  // For example, r = 0.6 gives 7 + floor(2.4) = 9, and using a single real shows as exactly two
  // steps.
  EXPECT_EQ(platform::Rand(7, 10), 7 + static_cast<int>(std::floor(r * 4)));
  EXPECT_EQ(RandomSteps(), 2);
}

TEST_F(RandomTest, SeedRndKeepsTheStateInTheGeneratorsRange) {
  struct Case {
    int seed, state;
  } cases[] = {{12345, 12345}, {0, 1}, {2147483647, 1}, {-1, 1}, {INT_MIN, 1}, {-2, 2147483646}, {2147483646, 2147483646}};
  for (const Case& c : cases) {
    platform::SeedRnd(c.seed);
    EXPECT_EQ(RandomState(), c.state) << c.seed;
    EXPECT_EQ(RandomSteps(), 0);
    const double r = Rnd();
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
    // A zero state would stay zero under the multiply, so it must never occur.
    EXPECT_NE(RandomState(), 0);
  }
  platform::SeedRnd(777);
  const double first = Rnd(1, 3);
  platform::SeedRnd(777);
  EXPECT_EQ(Rnd(1, 3), first);
}

TEST_F(RandomTest, ResetRestoresTheInitialState) {
  Rnd();
  platform::SeedRnd(5);
  platform::testing::Reset();
  // Reset brings back the initial state, so the first star's x matches the star-field test again.
  EXPECT_EQ(RandomState(), 4660);
  EXPECT_EQ(RandomSteps(), 0);
  EXPECT_EQ(static_cast<float>(Rnd(640)), 268.15277f);
}

class ClockTest : public fixtures::PlatformTest {};

TEST_F(ClockTest, VirtualClockFollowsTheFrames) {
  EXPECT_EQ(platform::MilliSecs(), 0);
  // Each value is frame * 1000 / 60 rounded down, for example 1000 / 60 = 16 and 2000 / 60 = 33;
  // sixty frames reach 1000.
  const int expected[] = {16, 33, 50, 66, 83, 100};
  for (int want : expected) {
    platform::Flip(-1);
    EXPECT_EQ(platform::MilliSecs(), want);
  }
  for (int n = 7; n <= 60; ++n) platform::Flip(-1);
  EXPECT_EQ(platform::MilliSecs(), 1000);
  EXPECT_EQ(platform::testing::FrameCount(), 60);
}

TEST_F(ClockTest, BusyWaitOnTheVirtualClockEnds) {
  platform::Flip(-1);
  const int deadline = platform::MilliSecs() + 800;
  long long readings = 0;
  // Bounded, so that a clock that never moves fails instead of hanging.
  while (platform::MilliSecs() <= deadline && readings < 10000000) ++readings;
  EXPECT_EQ(platform::MilliSecs(), deadline + 1);
  // About a thousand readings pass for each millisecond the busy wait advances the clock.
  EXPECT_GT(readings, 800000);
  EXPECT_LT(readings, 802000);
  // The clock never goes back: the next frames start from where the wait left it.
  platform::Flip(-1);
  // The frame value 2 * 1000 / 60 = 33 is behind the wait's 817, so the clock holds there until
  // frames pass it; 62 * 1000 / 60 = 1033.
  EXPECT_EQ(platform::MilliSecs(), deadline + 1);
  for (int i = 0; i < 60; ++i) platform::Flip(-1);
  EXPECT_EQ(platform::MilliSecs(), 62 * 1000 / 60);
}

TEST_F(ClockTest, FewReadingsInAFrameDoNotMoveTheClock) {
  for (int frame = 1; frame <= 5; ++frame) {
    platform::Flip(-1);
    // 999 readings within a frame never move the clock off the frame's value.
    for (int i = 0; i < 999; ++i) ASSERT_EQ(platform::MilliSecs(), frame * 1000 / 60);
  }
}

TEST_F(ClockTest, RealClockCountsFromTheReset) {
  platform::testing::Config real;
  real.clock = platform::testing::Clock::Real;
  platform::testing::Reset(real);
  const int t0 = platform::MilliSecs();
  // The real clock counts from the Reset, so it starts near zero.
  EXPECT_LT(t0, 50);
  SDL_Delay(30);
  // 29 rather than 30 allows for whole-millisecond rounding of the two readings.
  EXPECT_GE(platform::MilliSecs() - t0, 29);
}

}  // namespace
