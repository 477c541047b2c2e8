// The show sounds: the neon tube switching on behind the intro, and the READY / START beep.
#include <algorithm>
#include <cmath>

#include "sounds_recipes.h"

namespace assetgen::sounds {

using namespace dsp;

namespace {

// Finds the factor for the side layers that gives the two channels the wanted correlation.
double SideFactor(const Signal& mid, const Signal& sideLeft, const Signal& sideRight,
                  double correlation) {
  Signal l(mid.size()), r(mid.size());
  auto corrAt = [&](double k) {
    for (size_t i = 0; i < mid.size(); ++i) {
      l[i] = mid[i] + k * sideLeft[i];
      r[i] = mid[i] + k * sideRight[i];
    }
    return Correlation(l, r);
  };
  double lo = 0.0, hi = 4.0;
  for (int step = 0; step < 60; ++step) {
    const double k = (lo + hi) / 2.0;
    (corrAt(k) > correlation ? lo : hi) = k;
  }
  return (lo + hi) / 2.0;
}

// Crackle: sparse sparks, each a few milliseconds of bright noise that dies at once.
Signal Crackle(std::uint64_t seed, int frames, double rate, double sparksPerSecond) {
  Rng rng(seed);
  Biquad hp = Biquad::HighPass(rate, 1200.0, 0.7);
  Signal out(frames, 0.0);
  double spark = 0.0, decay = 0.0;
  for (int i = 0; i < frames; ++i) {
    if (rng.Uniform() < sparksPerSecond / rate) {
      const double u = rng.Uniform();
      spark = 0.2 + u * u * u * 2.5;  // mostly small, now and then a loud one
      decay = Exp(-1.0 / (rate * rng.Range(0.0004, 0.003)));
    }
    out[i] = hp.Run(spark * rng.Bipolar());
    spark *= decay;
  }
  Scale(out, 1.0 / Rms(out, 0, frames));
  // Round off the very largest sparks so a loud flare still keeps clear of full scale.
  for (double& v : out) v = 3.0 * Tanh(v / 3.0);
  Scale(out, 1.0 / Rms(out, 0, frames));
  return out;
}

}  // namespace

// A neon tube switching on: a 100 Hz buzz with its overtones, crackling, flaring now and then.
Recording NeonHum() {
  constexpr double kRate = 44100;
  constexpr int kFrames = 272692;
  constexpr int kSilent = 29300;
  constexpr double kHumDb = -41.0;  // the steady level, between the flares
  const double on = kSilent / kRate;
  const double end = kFrames / kRate;

  // The buzz: mains-driven, so a 100 Hz series, strongest in its first five partials.
  static constexpr double kWeights[] = {1.0,  0.85, 0.7,  0.55, 0.5,  0.2,
                                        0.15, 0.1,  0.08, 0.06, 0.05, 0.04};
  constexpr int kPartials = sizeof(kWeights) / sizeof(kWeights[0]);
  double power = 0.0;
  for (double w : kWeights) power += w * w / 2.0;
  const double unit = 1.0 / std::sqrt(power);

  const Signal wander = SmoothNoise(0x57414E44, kFrames, kRate, 1.2);  // "WAND"
  const Signal flicker = SmoothNoise(0x464C4943, kFrames, kRate, 25.0);
  const DbCurve fade{{5.0, 0.0}, {end, -34.0}};
  // The strike: the tube catches a few times before it stays lit.
  struct Blip {
    double from, to;
  };
  static constexpr Blip kStrike[] = {{0.0, 0.035}, {0.07, 0.1}, {0.15, 0.2}, {0.24, 10.0}};
  auto lit = [&](double u) {
    double g = 0.0;
    for (const Blip& b : kStrike)
      g = std::max(g, Ramp(u - b.from, 0.004) * (1.0 - Ramp(u - b.to, 0.006)));
    return g;
  };

  Signal hum(kFrames, 0.0);
  for (int i = kSilent; i < kFrames; ++i) {
    const double t = i / kRate;
    const double u = t - on;
    double buzz = 0.0;
    for (int h = 0; h < kPartials; ++h)
      buzz += kWeights[h] * SinCycles((h + 1) * 100.0 * u + 0.07 * h * h);
    const double rise = DbToGain(-14.0 * (1.0 - Ramp(u, 0.33)));
    const double db = kHumDb + 4.0 * Tanh(0.5 * wander[i]);  // stays within 4 dB of it
    hum[i] = lit(u) * rise * fade.Gain(t) * DbToGain(db) * (1.0 + 0.12 * flicker[i]) * unit * buzz;
  }

  // The ten flares: a burst of dense crackle with a brighter buzz under it.
  struct Flare {
    double at, length, db;
  };
  static constexpr Flare kFlares[] = {{1.08, 0.05, -23}, {1.47, 0.07, -20}, {1.94, 0.09, -15},
                                      {2.36, 0.04, -25}, {2.71, 0.06, -19}, {3.18, 0.035, -27},
                                      {3.55, 0.07, -21}, {3.93, 0.05, -24}, {4.37, 0.08, -20},
                                      {4.79, 0.045, -26}};
  auto flareShape = [&](const Flare& f, double t) {
    const double u = t - (f.at - f.length / 2.0);
    return Ramp(u, 0.004) * (1.0 - Ramp(u - f.length * 0.4, f.length * 0.6));
  };
  auto span = [&](const Flare& f) {
    return std::pair<int, int>{static_cast<int>((f.at - f.length / 2.0) * kRate),
                               static_cast<int>((f.at + f.length / 2.0) * kRate)};
  };
  // One layer of crackle: a fine, steady one and the flares' dense bursts (at unit size).
  struct Layer {
    Signal steady, flares;
  };
  auto makeLayer = [&](std::uint64_t seed) {
    const Signal fine = Crackle(seed, kFrames, kRate, 70.0);
    const Signal dense = Crackle(seed + 1, kFrames, kRate, 900.0);
    Layer layer{Signal(kFrames, 0.0), Signal(kFrames, 0.0)};
    for (int i = kSilent; i < kFrames; ++i) {
      const double t = i / kRate;
      layer.steady[i] = lit(t - on) * DbToGain(-47.0) * fade.Gain(t) * fine[i];
    }
    for (const Flare& f : kFlares) {
      const auto [a, b] = span(f);
      for (int i = a; i < b; ++i) layer.flares[i] = flareShape(f, i / kRate) * dense[i];
    }
    return layer;
  };
  Layer mid = makeLayer(0x4E454F4E);  // "NEON"
  Layer left = makeLayer(0x4C454654), right = makeLayer(0x52494748);
  // In the middle the tube itself flares: its buzz brightens under the crackle.
  for (const Flare& f : kFlares) {
    const auto [a, b] = span(f);
    for (int i = a; i < b; ++i)
      mid.flares[i] += flareShape(f, i / kRate) * 0.8 * hum[i] / DbToGain(kHumDb);
  }
  // Each flare gets the gain that lifts the 100 ms around it to its level.
  for (const Flare& f : kFlares) {
    const auto [a, b] = span(f);
    const int wa = static_cast<int>((f.at - 0.05) * kRate),
              wb = static_cast<int>((f.at + 0.05) * kRate);
    double flareEnergy = 0.0, restEnergy = 0.0;
    for (int i = wa; i < wb; ++i) {
      const double rest = hum[i] + mid.steady[i];
      flareEnergy += mid.flares[i] * mid.flares[i];
      restEnergy += rest * rest;
    }
    const double want = DbToGain(f.db) * DbToGain(f.db) * (wb - wa);
    const double gain = std::sqrt(std::max(0.0, want - restEnergy) / flareEnergy);
    for (Layer* layer : {&mid, &left, &right})
      for (int i = a; i < b; ++i) layer->flares[i] *= gain;
  }
  Signal centre(kFrames), sideL(kFrames), sideR(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    centre[i] = hum[i] + mid.steady[i] + mid.flares[i];
    sideL[i] = left.steady[i] + left.flares[i];
    sideR[i] = right.steady[i] + right.flares[i];
  }
  const double k = SideFactor(centre, sideL, sideR, 0.96);
  Recording rec{44100, {Signal(kFrames, 0.0), Signal(kFrames, 0.0)}};
  for (int i = 0; i < kFrames; ++i) {
    rec.channels[0][i] = centre[i] + k * sideL[i];
    rec.channels[1][i] = centre[i] + k * sideR[i];
  }
  // The loudest sparks of the big flare would clip; round them off instead.
  for (Signal& c : rec.channels)
    for (double& v : c) v = SoftLimit(v, 0.5, DbToGain(-1.0));
  return rec;
}

// A deep electronic tone on A (55 Hz and its octaves) that dies away with one faint swell.
Recording ReadyBeep() {
  constexpr double kRate = 48000;
  constexpr int kFrames = 82500;
  constexpr double kCrest = 0.02;
  const int silentFrom = static_cast<int>(1.03 * kRate);
  struct Partial {
    double freq, gain, spread, fade;  // fade: extra dB lost per second
  };
  static constexpr Partial kPartials[] = {{55.0, 1.0, 1.0, 0.0},    {110.0, 0.85, 0.8, 6.0},
                                          {165.0, 0.25, 1.3, 14.0}, {220.0, 0.7, 0.9, 12.0},
                                          {330.0, 0.2, 1.4, 20.0},  {440.0, 0.55, 1.1, 18.0},
                                          {660.0, 0.12, 1.5, 30.0}, {880.0, 0.15, 1.2, 30.0}};
  const DbCurve level{{0.003, -1.0}, {kCrest, 0.0}, {0.1, -6.0},  {0.25, -15.0}, {0.45, -26.0},
                      {0.55, -30.0}, {0.65, -26.5}, {0.8, -33.0}, {0.95, -43.0}, {1.03, -62.0}};
  auto render = [&](double spread, Signal& out) {
    for (int i = 0; i < silentFrom; ++i) {
      const double t = i / kRate;
      double v = 0.0;
      for (const Partial& p : kPartials)
        v += p.gain * DbToGain(-p.fade * t) * CosCycles(p.freq * (t - kCrest) + spread * p.spread);
      out[i] = Ramp(t, 0.003) * level.Gain(t) * v;
    }
  };
  Recording rec{48000, {Signal(kFrames, 0.0), Signal(kFrames, 0.0)}};
  render(0.0, rec.channels[0]);
  // Widen by shifting the right channel's partials against each other.
  double lo = 0.0, hi = 0.3;
  for (int step = 0; step < 50; ++step) {
    const double s = (lo + hi) / 2.0;
    render(s, rec.channels[1]);
    (Correlation(rec.channels[0], rec.channels[1]) > 0.67 ? lo : hi) = s;
  }
  render((lo + hi) / 2.0, rec.channels[1]);
  const double peak = std::max(Peak(rec.channels[0]), Peak(rec.channels[1]));
  for (Signal& c : rec.channels) Scale(c, DbToGain(-8.0) / peak);
  return rec;
}

}  // namespace assetgen::sounds
