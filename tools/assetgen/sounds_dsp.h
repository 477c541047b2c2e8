#pragma once
// Building blocks of the sound recipes. Every function here uses only +, -, *, / and sqrt on
// doubles (no libm transcendentals, whose last bits differ between library builds and CPU paths),
// so a recipe gives the same samples on every machine.
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace assetgen::dsp {

using Signal = std::vector<double>;

double SinCycles(double cycles);  // sin(2 pi cycles)
double CosCycles(double cycles);  // cos(2 pi cycles)
double Exp(double x);
double Log(double x);  // x > 0
double Tanh(double x);
double DbToGain(double db);

// splitmix64: small, fast and the same everywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  double Uniform();  // [0, 1)
  double Bipolar();  // [-1, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

 private:
  std::uint64_t state_;
};

// A level curve through (seconds, dB) points, straight in dB between them and flat outside.
class DbCurve {
 public:
  DbCurve(std::initializer_list<std::pair<double, double>> points) : points_(points) {}
  double Db(double t) const;
  double Gain(double t) const { return DbToGain(Db(t)); }

 private:
  std::vector<std::pair<double, double>> points_;
};

// RBJ biquad, direct form I.
class Biquad {
 public:
  static Biquad LowPass(double rate, double freq, double q);
  static Biquad HighPass(double rate, double freq, double q);
  static Biquad BandPass(double rate, double freq, double q);  // 0 dB at the centre
  double Run(double x);

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

class OnePole {
 public:
  OnePole(double rate, double freq);
  double Run(double x) {
    y_ += k_ * (x - y_);
    return y_;
  }

 private:
  double k_;
  double y_ = 0;
};

// White noise, band-limited to below `freq` by two one-pole stages, scaled to unit RMS.
Signal SmoothNoise(std::uint64_t seed, int frames, double rate, double freq);

// Raised-cosine ramp: 0 at t <= 0, 1 at t >= length.
double Ramp(double t, double length);

double Rms(const Signal& x, int from, int to);
double Peak(const Signal& x);
// Leaves |x| up to `knee` alone and bends larger values smoothly towards `ceiling`.
double SoftLimit(double x, double knee, double ceiling);
void Scale(Signal& x, double gain);
// Correlation coefficient of two equally long signals (not mean-removed: audio has no offset).
double Correlation(const Signal& a, const Signal& b);

// Rounds to 16-bit samples, channels interleaved; full scale 1.0 is 32767.
std::vector<std::int16_t> ToPcm(const std::vector<Signal>& channels);

}  // namespace assetgen::dsp
