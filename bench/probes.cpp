// The probe the platform calls around the operations the game's start-up and frames spend their
// time in: the game and the platform are timed as they are, without a change.
#include "bench/bench.h"
#include "platform/testing.h"

namespace bench {

Probes& P() {
  static Probes probes;
  return probes;
}

void InstallProbes() {
  using platform::testing::Operation;
  platform::testing::SetProbe([](Operation op, bool begun) {
    Probes& p = P();
    const std::int64_t now = WallNs();
    if (op == Operation::Flip) {
      if (begun && p.flips++ == 0) p.firstFlipEnterNs = now;
      if (begun && p.beforeFlip) p.beforeFlip();
      if (!begun && p.afterFlip) p.afterFlip();
      return;
    }
    if (op == Operation::Wait || op == Operation::Present) {
      auto& hook = op == Operation::Wait ? p.wait : p.present;
      if (hook) hook(begun, now);
      return;
    }
    std::int64_t* total = op == Operation::Graphics    ? &p.graphicsNs
                          : op == Operation::LoadImage ? &p.imageNs
                          : op == Operation::LoadSound ? &p.soundNs
                                                       : &p.joyCountNs;
    if (begun) {
      p.begunNs = now;
      return;
    }
    const std::int64_t took = now - p.begunNs;
    *total += took;
    if (op == Operation::LoadImage) p.images++;
    if (op == Operation::LoadSound && p.sounds++ == 0) p.firstSoundNs = took;
  });
}

}  // namespace bench
