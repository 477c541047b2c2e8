// The program-wide random generator: Park-Miller with multiplier 48271, by Schrage's method.
#include <cmath>
#include <utility>

#include "platform/internal.h"

namespace platform {
namespace {

constexpr int kModulus = 2147483647;  // 2^31 - 1
constexpr int kMultiplier = 48271;
constexpr int kQuotient = 44488;      // kModulus / kMultiplier
constexpr int kRemainder = 3399;      // kModulus % kMultiplier
constexpr int kInitialState = 4660;

struct RandomState {
  int state = kInitialState;
  long long steps = 0;
};

RandomState& TheGenerator() {
  static RandomState r;
  return r;
}

int Step() {
  RandomState& r = TheGenerator();
  int s = kMultiplier * (r.state % kQuotient) - kRemainder * (r.state / kQuotient);
  if (s < 0) s += kModulus;
  r.state = s;
  ++r.steps;
  return s;
}

// A uniform real in [0, 1) from two steps; the sum is exact in a double.
double UnitReal() {
  const int a = Step() & ((1 << 29) - 4);
  const int b = Step() & ((1 << 29) - 8);
  return (static_cast<double>(a) + static_cast<double>(b) / (1 << 27)) / (1 << 29);
}

}  // namespace

double Rnd(double minValue, double maxValue) {
  const double r = UnitReal();
  if (maxValue > minValue) return minValue + r * (maxValue - minValue);
  return maxValue + r * (minValue - maxValue);
}

int Rand(int minValue, int maxValue) {
  if (maxValue < minValue) std::swap(minValue, maxValue);
  const double span = static_cast<double>(maxValue) - static_cast<double>(minValue) + 1.0;
  // floor(r * span) < span since r < 1, so the result stays within [min, max].
  return static_cast<int>(static_cast<long long>(minValue) +
                          static_cast<long long>(std::floor(UnitReal() * span)));
}

void SeedRnd(int seed) {
  RandomState& r = TheGenerator();
  // The generator's states are 1 .. 2^31 - 2: fold the seed into 31 bits and keep clear of the
  // two fixed points, 0 and the modulus.
  int s = seed & kModulus;
  if (s == 0 || s == kModulus) s = 1;
  r.state = s;
  r.steps = 0;
}

namespace detail {
void ResetRandom() { TheGenerator() = RandomState{}; }
}  // namespace detail

long long testing::RandomSteps() { return TheGenerator().steps; }
int testing::RandomState() { return TheGenerator().state; }

}  // namespace platform
