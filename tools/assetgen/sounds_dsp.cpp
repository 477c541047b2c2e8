/*
 * Builds sine, exp, log and tanh from arithmetic, floor, frexp and ldexp, then uses them for the
 * seeded noise source, dB envelopes, biquad and one-pole filters, and level measurement.
 * SmoothNoise chains Rng into two OnePole stages and then rescales with Rms and Scale, while ToPcm
 * turns finished channels into interleaved 16-bit samples.
 */
#include "sounds_dsp.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assetgen::dsp {

namespace {

constexpr double kTwoPi = 6.283185307179586476925;
constexpr double kLn2 = 0.693147180559945309417;
constexpr double kLn10 = 2.302585092994045684018;

// sin(x) for x in [0, pi/2], Taylor series to x^19 (error below 1e-15 there).
double SinQuarter(double x) {
  const double x2 = x * x;
  double term = 1.0;
  // Horner form of the Taylor series, worked from the x^19 term inward: each pass computes 1 -
  // x²·term/(n(n-1)), so the loop ends with x·(1 - x²/3!·(1 - x²/(5·4)·(...))).
  for (int n = 19; n >= 3; n -= 2) term = 1.0 - term * x2 / (static_cast<double>(n) * (n - 1));
  return x * term;
}

}  // namespace

double SinCycles(double cycles) {
  // Folds any input into the first quarter cycle: for cycles = 0.8, r = 0.3 with sign -1, then
  // mirrors to 0.2, giving -sin(0.2·2π).
  double r = cycles - std::floor(cycles);  // [0, 1)
  double sign = 1.0;
  if (r >= 0.5) {
    r -= 0.5;
    sign = -1.0;
  }
  if (r > 0.25) r = 0.5 - r;
  return sign * SinQuarter(r * kTwoPi);
}

double CosCycles(double cycles) { return SinCycles(cycles + 0.25); }

double Exp(double x) {
  // Past ±700 the result is beyond the reach of the series and double range, so it becomes zero on
  // the low side and an error on the high side.
  if (x < -700.0) return 0.0;
  if (x > 700.0) throw std::runtime_error("Exp overflow");
  // Writes x = k·ln2 + r with k the nearest integer, so e^x = 2^k·e^r; for x = 1, k = 1 and r ≈
  // 0.307.
  const double k = std::floor(x / kLn2 + 0.5);
  const double r = x - k * kLn2;  // |r| <= ln2 / 2
  double sum = 1.0;
  // Taylor series of e^r up to r^16 in Horner form.
  for (int n = 16; n >= 1; --n) sum = 1.0 + sum * r / n;
  return std::ldexp(sum, static_cast<int>(k));
}

double Log(double x) {
  if (!(x > 0.0)) throw std::runtime_error("Log of a non-positive number");
  int e = 0;
  double m = std::frexp(x, &e);  // [0.5, 1)
  // Moves m from [0.5, 0.707) up to [1, 1.414), so m stays near 1 and |s| stays small.
  if (m < 0.70710678118654752) {
    m *= 2.0;
    --e;
  }
  // ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172
  const double s = (m - 1.0) / (m + 1.0);
  const double s2 = s * s;
  double sum = 0.0;
  // Sums s^(2j)/(2j+1) for j up to 20, which is the atanh series divided by s.
  for (int n = 41; n >= 1; n -= 2) sum = 1.0 / n + s2 * sum;
  return 2.0 * s * sum + e * kLn2;
}

double Tanh(double x) {
  // Beyond ±20, tanh rounds to ±1 in double precision, and Exp is never called with large
  // arguments.
  if (x > 20.0) return 1.0;
  if (x < -20.0) return -1.0;
  const double e = Exp(2.0 * x);
  return (e - 1.0) / (e + 1.0);
}

// Computes 10^(db/20): -6 dB gives about 0.501.
double DbToGain(double db) { return Exp(db * kLn10 / 20.0); }

std::uint64_t Rng::Next() {
  // Each call advances the state by a fixed odd step and then mixes it, so a seed fixes the whole
  // sequence.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The top 53 bits times 2^-53 give an exact double in [0, 1).
double Rng::Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

double Rng::Bipolar() { return 2.0 * Uniform() - 1.0; }

double DbCurve::Db(double t) const {
  // Needs at least one point, sorted by time.
  if (t <= points_.front().first) return points_.front().second;
  for (size_t i = 1; i < points_.size(); ++i) {
    const auto& [t1, d1] = points_[i];
    if (t <= t1) {
      const auto& [t0, d0] = points_[i - 1];
      // Straight line in dB: with points (0, 0) and (1, -20), t = 0.25 gives -5 dB.
      return d0 + (d1 - d0) * (t - t0) / (t1 - t0);
    }
  }
  return points_.back().second;
}

namespace {
struct Rbj {
  double cw, alpha;
  Rbj(double rate, double freq, double q) {
    // Measured in cycles per sample, so CosCycles(w) is cos(2π·freq/rate).
    const double w = freq / rate;
    cw = CosCycles(w);
    alpha = SinCycles(w) / (2.0 * q);
  }
};
}  // namespace

Biquad Biquad::LowPass(double rate, double freq, double q) {
  const Rbj p(rate, freq, q);
  const double a0 = 1.0 + p.alpha;
  Biquad f;
  f.b1_ = (1.0 - p.cw) / a0;
  f.b0_ = f.b1_ / 2.0;
  f.b2_ = f.b0_;
  f.a1_ = -2.0 * p.cw / a0;
  f.a2_ = (1.0 - p.alpha) / a0;
  return f;
}

Biquad Biquad::HighPass(double rate, double freq, double q) {
  const Rbj p(rate, freq, q);
  const double a0 = 1.0 + p.alpha;
  Biquad f;
  f.b0_ = (1.0 + p.cw) / 2.0 / a0;
  f.b1_ = -(1.0 + p.cw) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2.0 * p.cw / a0;
  f.a2_ = (1.0 - p.alpha) / a0;
  return f;
}

Biquad Biquad::BandPass(double rate, double freq, double q) {
  const Rbj p(rate, freq, q);
  const double a0 = 1.0 + p.alpha;
  Biquad f;
  f.b0_ = p.alpha / a0;
  f.b1_ = 0.0;
  f.b2_ = -p.alpha / a0;
  f.a1_ = -2.0 * p.cw / a0;
  f.a2_ = (1.0 - p.alpha) / a0;
  return f;
}

double Biquad::Run(double x) {
  // Output uses the two previous inputs and outputs; the history shifts only after y is formed.
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

// With rate 44100 and freq 60, k ≈ 1 - e^-0.00855 ≈ 0.0085.
OnePole::OnePole(double rate, double freq) : k_(1.0 - Exp(-kTwoPi * freq / rate)) {}

Signal SmoothNoise(std::uint64_t seed, int frames, double rate, double freq) {
  Rng rng(seed);
  OnePole a(rate, freq), b(rate, freq);
  Signal out(frames);
  // Run the filters in first so the start is as busy as the rest.
  const int warm = static_cast<int>(rate / freq) * 4;
  for (int i = 0; i < warm; ++i) b.Run(a.Run(rng.Bipolar()));
  for (int i = 0; i < frames; ++i) out[i] = b.Run(a.Run(rng.Bipolar()));
  const double rms = Rms(out, 0, frames);
  if (rms > 0) Scale(out, 1.0 / rms);
  return out;
}

double Ramp(double t, double length) {
  if (t <= 0.0) return 0.0;
  if (t >= length) return 1.0;
  return 0.5 - 0.5 * CosCycles(0.5 * t / length);
}

double Rms(const Signal& x, int from, int to) {
  if (from < 0) from = 0;
  // The range is clamped to the signal, and an empty range gives 0.
  if (to > static_cast<int>(x.size())) to = static_cast<int>(x.size());
  if (to <= from) return 0.0;
  double sum = 0.0;
  for (int i = from; i < to; ++i) sum += x[i] * x[i];
  return std::sqrt(sum / (to - from));
}

double Peak(const Signal& x) {
  double peak = 0.0;
  for (double v : x) peak = std::max(peak, std::fabs(v));
  return peak;
}

double SoftLimit(double x, double knee, double ceiling) {
  const double m = std::fabs(x);
  if (m <= knee) return x;
  const double room = ceiling - knee;
  // Slope 1 at the knee, and the output approaches the ceiling without reaching it.
  const double y = knee + room * Tanh((m - knee) / room);
  return x < 0 ? -y : y;
}

void Scale(Signal& x, double gain) {
  for (double& v : x) v *= gain;
}

double Correlation(const Signal& a, const Signal& b) {
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    ab += a[i] * b[i];
    aa += a[i] * a[i];
    bb += b[i] * b[i];
  }
  return ab / std::sqrt(aa * bb);
}

std::vector<std::int16_t> ToPcm(const std::vector<Signal>& channels) {
  // Every channel is read to the first channel's length.
  const size_t frames = channels.front().size();
  std::vector<std::int16_t> out;
  out.reserve(frames * channels.size());
  for (size_t i = 0; i < frames; ++i) {
    for (const Signal& c : channels) {
      // Rounds half up, then clamps to the int16 range; a value of -1.0 becomes -32767.
      double v = std::floor(c[i] * 32767.0 + 0.5);
      if (v > 32767.0) v = 32767.0;
      if (v < -32768.0) v = -32768.0;
      out.push_back(static_cast<std::int16_t>(v));
    }
  }
  return out;
}

}  // namespace assetgen::dsp
