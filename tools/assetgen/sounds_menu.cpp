// The menu sounds: the soft bell of a highlight move and the blip of a confirm.
#include <algorithm>
#include <cmath>

#include "sounds_recipes.h"

namespace assetgen::sounds {

using namespace dsp;

// A short, soft bell at 258 Hz; a partial at 292 Hz beats against it and outlasts it a little.
// It stops before it has died out, as the menus cut it with the next move anyway.
Recording MenuBell() {
  constexpr double kRate = 44100;
  constexpr int kFrames = 17600;
  constexpr double kStrike = 0.013;  // every partial crests together here
  Recording rec{44100, {Signal(kFrames, 0.0)}};
  Signal& out = rec.channels[0];
  const DbCurve main{{0.005, -0.4}, {kStrike, 0.0}, {0.1, -10.8},
                     {0.2, -19.6},  {0.3, -28.5},   {0.4, -38.0}};
  const double length = kFrames / kRate;
  for (int i = 0; i < kFrames; ++i) {
    const double t = i / kRate;
    const double at = t - kStrike;
    const double env = Ramp(t, 0.005) * main.Gain(t);
    const double beat = DbToGain(-16.5 + 8.0 * t / length);
    const double ding = DbToGain(-28.0) * Exp(-t / 0.02);
    out[i] = env * (CosCycles(258.0 * at) + beat * CosCycles(292.0 * at) +
                    DbToGain(-25.0) * CosCycles(372.0 * at) + ding * CosCycles(775.0 * at));
  }
  Scale(out, 1.0 / Peak(out));
  return rec;
}

// Three short pulses of a 626 Hz tone after a moment of silence; the first one clicks twice.
Recording ConfirmBlip() {
  constexpr double kRate = 48000;
  constexpr int kFrames = 12672;
  Recording rec{48000, {Signal(kFrames, 0.0)}};
  Signal& out = rec.channels[0];
  struct Pulse {
    double start, stop;
  };
  static constexpr Pulse kPulses[] = {{0.034, 0.095}, {0.105, 0.175}, {0.185, 0.255}};
  const double top = DbToGain(-13.2);
  const double floorGain = DbToGain(-30.5);
  for (int i = 0; i < kFrames; ++i) {
    const double t = i / kRate;
    if (t < kPulses[0].start || t >= kPulses[2].stop) continue;
    double env = 0.0;
    for (const Pulse& p : kPulses) {
      if (t < p.start || t >= p.stop + 0.004) continue;
      const double u = t - p.start;
      // Swell to the top over 10 ms, then fade towards the end of the pulse.
      const double shape = u < 0.01 ? 0.55 + 0.45 * Ramp(u, 0.01)
                                    : DbToGain(-9.0 * (u - 0.01) / (p.stop - p.start - 0.01));
      env = std::max(env, shape * Ramp(u, 0.0012) * (1.0 - Ramp(t - (p.stop - 0.003), 0.003)));
    }
    // Between pulses the tone does not quite stop.
    if (t > kPulses[0].start + 0.002 && t < kPulses[2].stop - 0.002) env = std::max(env, floorGain);
    const double tone = SinCycles(626.0 * t) + DbToGain(-23.0) * SinCycles(1252.0 * t + 0.1) +
                        DbToGain(-26.0) * SinCycles(2504.0 * t + 0.3);
    out[i] = top * env * tone;
  }
  // The two clicks: a sharp spike and its ring-down.
  static constexpr double kClick[] = {1.0, -0.55, 0.3, -0.15, 0.05};
  auto click = [&](double at, double size) {
    const int n = static_cast<int>(at * kRate + 0.5);
    const double sign = out[n] >= 0.0 ? 1.0 : -1.0;
    const double first = sign * size - out[n];  // lands the spike exactly on `size`
    for (int k = 0; k < 5; ++k) out[n + k] += first * kClick[k];
  };
  click(kPulses[0].start + 0.0002, DbToGain(-5.0));
  click(0.0645, DbToGain(-1.9));
  return rec;
}

}  // namespace assetgen::sounds
