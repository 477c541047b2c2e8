// The sounds of play: the paddle hit, the wall knock and the goal whoop.
#include <algorithm>
#include <cmath>

#include "sounds_recipes.h"

namespace assetgen::sounds {

using namespace dsp;

namespace {

// Smoothed local RMS, so a noisy layer can be given an exact level curve.
Signal LocalRms(const Signal& x, double rate, double window) {
  const int n = static_cast<int>(x.size());
  const int half = static_cast<int>(window * rate / 2);
  std::vector<double> sum(n + 1, 0.0);
  for (int i = 0; i < n; ++i) sum[i + 1] = sum[i] + x[i] * x[i];
  Signal out(n);
  for (int i = 0; i < n; ++i) {
    const int a = std::max(0, i - half), b = std::min(n, i + half + 1);
    out[i] = std::sqrt((sum[b] - sum[a]) / (b - a));
  }
  return out;
}

void Normalise(Signal& x, double rate, double window) {
  const Signal rms = LocalRms(x, rate, window);
  for (size_t i = 0; i < x.size(); ++i) x[i] = rms[i] > 1e-12 ? x[i] / rms[i] : 0.0;
}

}  // namespace

// A deep, booming impact: a low drum-like tone that is cut short, then a rough rumble.
Recording PaddleHit() {
  constexpr double kRate = 44100;
  constexpr int kFrames = 95024;
  constexpr double kPeakTime = 0.089;
  Recording rec{44100, {Signal(kFrames, 0.0)}};
  Signal& out = rec.channels[0];

  // Body: the skin's low mode bends down from 100 Hz to 86 Hz in the first hundredths of a second.
  auto bodyFreq = [](double t) { return 86.0 + 14.0 * Exp(-t / 0.012); };
  Signal phase(kFrames);
  double ph = 0.0;
  for (int i = 0; i < kFrames; ++i) {
    phase[i] = ph;
    ph += bodyFreq(i / kRate) / kRate;
  }
  // Put a crest of the low tone on the loudest moment.
  const double shift = -phase[static_cast<int>(kPeakTime * kRate)];
  const DbCurve bodyLevel{{0.0, -12.0},     {0.02, -8.0},  {0.045, -3.0}, {0.076, -0.9},
                          {kPeakTime, 0.0}, {0.102, -0.9}, {0.12, -0.9},  {0.145, -1.5}};
  const double ringGain = DbToGain(-18.0);
  for (int i = 0; i < kFrames; ++i) {
    const double t = i / kRate;
    const double p = phase[i] + shift;
    const double gate = 1.0 - Ramp(t - 0.146, 0.006);
    if (gate <= 0.0) break;
    // Phases picked (by a search) so the partials meet on the loudest crest without making the
    // waveform spiky elsewhere: the hit is loud, not sharp.
    const double at = t - kPeakTime;
    const double tone = CosCycles(p) + DbToGain(-14.0) * CosCycles(2.0 * p + 11.0 / 12.0) +
                        DbToGain(-18.0) * CosCycles(3.0 * p + 5.0 / 12.0) +
                        DbToGain(-21.0) * CosCycles(3.5 * p + 4.0 / 12.0) +
                        ringGain * CosCycles(850.0 * at + 3.0 / 12.0);
    out[i] += bodyLevel.Gain(t) * gate * tone;
  }

  Scale(out, DbToGain(-0.6) / Peak(out));

  // Attack: the slap of the hit, a knock of mid partials and band-limited noise.
  {
    Rng rng(0x50494E47);  // "PING"
    const int length = static_cast<int>(0.05 * kRate);
    Signal slap(length);
    Biquad hp = Biquad::HighPass(kRate, 150.0, 0.7), lp = Biquad::LowPass(kRate, 1000.0, 0.7);
    for (int i = 0; i < length; ++i) {
      const double t = i / kRate;
      const double noise = lp.Run(hp.Run(rng.Bipolar()));
      const double knock = SinCycles(330.0 * t + 0.1) + 0.8 * SinCycles(560.0 * t + 0.45) +
                           0.6 * SinCycles(780.0 * t + 0.8) + 0.4 * SinCycles(430.0 * t + 0.3);
      const double env = Exp(-t / 0.02) * (1.0 - Ramp(t - 0.025, 0.025));
      const double hiss = Exp(-t / 0.006);
      slap[i] = env * 0.5 * knock + hiss * 0.5 * noise;
    }
    // As loud as it can be without topping the body's crest.
    auto top = [&](double g) {
      double peak = 0.0;
      for (int i = 0; i < length; ++i) peak = std::max(peak, std::fabs(out[i] + g * slap[i]));
      return peak;
    };
    double lo = 0.0, hi = 4.0;
    for (int step = 0; step < 40; ++step) {
      const double g = (lo + hi) / 2.0;
      (top(g) < 0.9 * DbToGain(-0.6) ? lo : hi) = g;
    }
    const double gain = lo;
    for (int i = 0; i < length; ++i) out[i] += gain * slap[i];
  }

  // Tail: a rumble of low noise around the body's pitch, swelling once and dying unevenly.
  {
    Signal low = SmoothNoise(0x52554D42, kFrames, kRate, 60.0);  // "RUMB"
    Rng rng(0x5441494C);                                         // "TAIL"
    Biquad bp = Biquad::BandPass(kRate, 86.0, 3.0);
    Biquad lp1 = Biquad::LowPass(kRate, 220.0, 0.7), lp2 = Biquad::LowPass(kRate, 220.0, 0.7);
    Biquad hp = Biquad::HighPass(kRate, 35.0, 0.7);
    Signal tail(kFrames);
    for (int i = 0; i < kFrames; ++i) {
      const double t = i / kRate;
      const double w = rng.Bipolar();
      const double rumble = hp.Run(lp2.Run(lp1.Run(w)));
      const double resonant = bp.Run(w);
      const double tone = (1.0 + 0.3 * low[i]) * SinCycles(phase[i] + shift + 0.25) +
                          0.2 * Exp(-t / 0.5) * SinCycles(850.0 * t + 0.2);
      tail[i] = 1.2 * tone + 4.0 * rumble + 4.0 * resonant;
    }
    Normalise(tail, kRate, 0.05);
    // Roughness: a quick, irregular flutter on top of the level curve.
    const Signal flutter = SmoothNoise(0x52524F55, kFrames, kRate, 18.0);
    for (int i = 0; i < kFrames; ++i) tail[i] *= std::max(0.0, 1.0 + 0.3 * flutter[i]);
    Normalise(tail, kRate, 0.1);
    const DbCurve tailLevel{{0.15, -28.0}, {0.2, -22.0}, {0.3, -16.5}, {0.375, -14.0},
                            {0.45, -15.0}, {0.6, -18.0}, {0.8, -24.0}, {1.0, -33.0},
                            {1.25, -37.5}, {1.5, -41.0}, {1.8, -48.5}, {2.155, -59.0}};
    for (int i = 0; i < kFrames; ++i) {
      const double t = i / kRate;
      out[i] += Ramp(t - 0.143, 0.01) * tailLevel.Gain(t) * tail[i];
    }
  }
  return rec;
}

// A hard, buzzy knock: a spike, then a 75 Hz buzz that hangs and dies slowly.
Recording WallKnock() {
  constexpr double kRate = 44100;
  constexpr int kFrames = 96600;
  Recording rec{44100, {Signal(kFrames, 0.0)}};
  Signal& out = rec.channels[0];

  // Harmonic weights of the buzz: the fundamental is weak, 2, 3, 4 and 6 carry it, and a long,
  // thinning comb reaches into the kilohertz range.
  constexpr int kHarmonics = 50;
  static constexpr double kFirst[] = {0.35, 1.0, 0.9, 0.8,  0.35, 0.65,
                                      0.25, 0.3, 0.2, 0.22, 0.15, 0.16};
  double weights[kHarmonics], phases[kHarmonics];
  Rng prng(0x52424F54);  // "RBOT"
  for (int h = 0; h < kHarmonics; ++h) {
    const double x = 12.0 / (h + 1);
    weights[h] = h < 12 ? kFirst[h] : (h % 2 == 0 ? 0.75 : 1.0) * 0.16 * x * std::sqrt(x);
    phases[h] = prng.Uniform();
  }
  const Signal jitter = SmoothNoise(0x4A495454, kFrames, kRate, 30.0);
  const Signal rattle = SmoothNoise(0x5241544C, kFrames, kRate, 14.0);
  const DbCurve level{{0.0, -8.5},  {0.1, -16.5}, {0.17, -22.8}, {0.45, -22.3}, {0.75, -31.2},
                      {1.0, -37.8}, {1.5, -50.4}, {1.9, -63.2},  {2.19, -68.0}};
  double ph = 0.0;
  for (int i = 0; i < kFrames; ++i) {
    const double t = i / kRate;
    // The upper harmonics die first, so the buzz darkens as it fades.
    double buzz = 0.0, power = 0.0;
    for (int h = 0; h < kHarmonics; ++h) {
      const double w = weights[h] * Exp(-0.1 * h * t);
      buzz += w * SinCycles((h + 1) * ph + phases[h]);
      power += w * w / 2.0;
    }
    const double unit = 1.0 / std::sqrt(power);
    const double am = 1.0 + 0.15 * rattle[i];
    out[i] = Ramp(t, 0.0015) * level.Gain(t) * am * unit * buzz;
    // The knock bends the pitch down into the buzz.
    const double freq = 75.0 * (1.0 + 0.2 * Exp(-t / 0.02)) * (1.0 + 0.003 * jitter[i]);
    ph += freq / kRate;
  }

  // A little hiss in the first fifth of a second.
  {
    Rng rng(0x48495353);  // "HISS"
    Biquad hp = Biquad::HighPass(kRate, 300.0, 0.7);
    const DbCurve hiss{{0.0, -24.0}, {0.2, -42.0}};
    for (int i = 0; i < static_cast<int>(0.2 * kRate); ++i) {
      const double t = i / kRate;
      out[i] += (1.0 - Ramp(t - 0.16, 0.04)) * hiss.Gain(t) * 1.7 * hp.Run(rng.Bipolar());
    }
  }

  // The spike of the impact.
  static constexpr double kSpike[] = {0.35, 1.0, 0.62, -0.3, -0.45, -0.2, 0.08, 0.1, 0.04};
  const double spikeGain = DbToGain(-0.9);
  for (int i = 0; i < static_cast<int>(sizeof(kSpike) / sizeof(kSpike[0])); ++i)
    out[i] += spikeGain * kSpike[i];
  Scale(out, spikeGain / Peak(out));
  return rec;
}

// A falling whoop repeated as a fading echo: eight sawtooth sweeps from 400 Hz down to 100 Hz.
Recording GoalWhoop() {
  constexpr double kRate = 44100;
  constexpr int kFrames = 53408;
  Recording rec{44100, {Signal(kFrames, 0.0)}};
  Signal& out = rec.channels[0];

  static constexpr double kStarts[] = {0.00, 0.15, 0.30, 0.45, 0.60, 0.76, 0.91, 1.07};
  static constexpr double kPeaksDb[] = {0.0, -0.7, -1.9, -3.4, -5.2, -7.3, -10.1, -23.0};
  constexpr int kSweeps = 8;
  const double end = kFrames / kRate;
  const double fallRatio = Log(112.0 / 400.0);

  for (int k = 0; k < kSweeps; ++k) {
    const double start = kStarts[k];
    const double stop = k + 1 < kSweeps ? kStarts[k + 1] : end;
    const int first = static_cast<int>(start * kRate + 0.5);
    const int last = std::min(kFrames, static_cast<int>(stop * kRate + 0.5));
    Signal sweep(last - first);
    OnePole dull(kRate, 9000.0 * Exp(-0.25 * k));  // each echo a little duller
    double ph = 0.0;
    const double length = stop - start;
    for (int i = first; i < last; ++i) {
      const double tau = (i - first) / kRate;
      double freq;
      if (tau < 0.12)
        freq = 400.0 * Exp(fallRatio * tau / 0.12);
      else
        freq = 112.0 - 10.0 * (tau - 0.12) / std::max(0.01, length - 0.12);
      // Band-limited sawtooth, rolled off smoothly well below the Nyquist limit.
      double saw = 0.0;
      for (int h = 1; h * freq < 12000.0; ++h) {
        const double roll = 1.0 - Ramp(h * freq - 5000.0, 7000.0);
        saw += roll * SinCycles(h * ph) / h;
      }
      ph += freq / kRate;
      const double swell = tau < 0.1 ? 0.3 + 0.7 * (tau / 0.1) * std::sqrt(tau / 0.1)
                                     : 1.0 - 0.45 * (tau - 0.1) / std::max(0.01, length - 0.1);
      const double edges = Ramp(tau, 0.003) * Ramp(length - tau, 0.003);
      sweep[i - first] = dull.Run(Tanh(1.6 * saw) * swell * edges);
    }
    // The last echo dies away after its peak, before the recording ends.
    if (k + 1 == kSweeps) {
      for (size_t i = 0; i < sweep.size(); ++i)
        sweep[i] *= 1.0 - Ramp(i / kRate - 0.1, length - 0.1);
    }
    Scale(sweep, DbToGain(kPeaksDb[k]) / Peak(sweep));
    for (int i = first; i < last; ++i) out[i] += sweep[i - first];
  }
  return rec;
}

}  // namespace assetgen::sounds
