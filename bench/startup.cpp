// Start-up: fresh processes running the player's path (production configuration, the display on
// SDL's offscreen driver), timed from just before the spawn to the end of the start-up and to the
// first presented frame; then, in the same process, libpng alone decoding the same pictures.
#include <cmath>
#include <cstdio>
#include <memory>

#include "bench/bench.h"
#include "game/flow/Quillon.h"
#include "game/startup/startup.h"
#include "platform/platform.h"
#include "platform/testing.h"

namespace bench {

int StartupChild(const std::vector<std::string>&) {
  ReportNs("main", WallNs());
  // No testing::Reset: the platform runs as on a player's machine (real clock and pacing, an audio
  // device, no draw-call record). Only the environment's SDL_VIDEODRIVER differs.
  auto g = std::make_unique<quillon::Quillon>();
  std::int64_t firstFrame = 0;
  platform::testing::SetFrameHook([&](int frame) {
    if (frame == 1) {
      firstFrame = WallNs();
      throw platform::testing::StopRun{};
    }
  });
  quillon::Startup(*g);
  const std::int64_t startupEnd = WallNs();
  try {
    quillon::MainProgram(*g);
  } catch (const platform::testing::StopRun&) {
  }
  platform::testing::SetFrameHook(nullptr);
  if (!firstFrame) {
    platform::Shutdown();
    return 1;
  }
  ReportNs("startup_end", startupEnd);
  ReportNs("first_flip", P().firstFlipEnterNs);
  ReportNs("first_frame", firstFrame);
  const Probes& p = P();
  Report("images", p.images);
  Report("image_ms", Ms(p.imageNs));
  Report("sounds", p.sounds);
  Report("sound_ms", Ms(p.soundNs));
  Report("first_sound_ms", Ms(p.firstSoundNs));
  Report("joycount_ms", Ms(p.joyCountNs));
  Report("graphics_ms", Ms(p.graphicsNs));
  Report("audio_driver", platform::AudioDriverName());

  int pictures = 0;
  // The floor is the faster of the two ways: decoding alone, one buffer's memory reused. Keeping
  // every picture (as the game must) costs the page faults of fresh memory on top.
  Report("floor_ms", Ms(DecodeFloorNs(pictures, false)));
  Report("floor_pictures", pictures);
  Report("floor_kept_ms", Ms(DecodeFloorNs(pictures, true)));
  Report("floor_unchecked_ms", Ms(DecodeFloorNs(pictures, false, false)));
  Report("warm_loads_ms", Ms(WarmLoadsNs()));
  // A second display in the same process: the libraries are loaded by now.
  platform::EndGraphics();
  const std::int64_t graphics = P().graphicsNs;
  platform::Graphics(640, 480, 32, 60, 0);
  Report("graphics_again_ms", Ms(P().graphicsNs - graphics));
  platform::Shutdown();
  return 0;
}

int StartupBench(const Options& o) {
  struct Run {
    double main, startup, firstFlip, firstFrame, floor;
    double images, sounds, firstSound, joy, graphics;
    double floorKept, warmLoads, graphicsAgain, floorUnchecked;
  };
  std::vector<Run> runs;
  int failures = 0;
  std::string driver;
  double pictures = 0, imageCount = 0;
  for (int i = 0; i < o.startupRuns; ++i) {
    const ChildResult r = RunSelf({"--startup-child"});
    const double t0 = static_cast<double>(r.startNs);
    const double firstFrame = Value(r, "first_frame");
    if (!r.ok || std::isnan(firstFrame)) {
      std::fprintf(stderr, "bench: start-up run %d failed (status %d)\n%s", i + 1, r.status,
                   r.other.c_str());
      ++failures;
      continue;
    }
    runs.push_back({(Value(r, "main") - t0) / 1e6, (Value(r, "startup_end") - t0) / 1e6,
                    (Value(r, "first_flip") - t0) / 1e6, (firstFrame - t0) / 1e6,
                    Value(r, "floor_ms"), Value(r, "image_ms"), Value(r, "sound_ms"),
                    Value(r, "first_sound_ms"), Value(r, "joycount_ms"), Value(r, "graphics_ms"),
                    Value(r, "floor_kept_ms"), Value(r, "warm_loads_ms"),
                    Value(r, "graphics_again_ms"), Value(r, "floor_unchecked_ms")});
    driver = r.values.count("audio_driver") ? r.values.at("audio_driver") : "?";
    pictures = Value(r, "floor_pictures");
    imageCount = Value(r, "images");
  }
  Heading("Start-up: median of " + std::to_string(runs.size()) +
          " fresh processes (production path, SDL_VIDEODRIVER=offscreen, audio driver " + driver +
          ")");
  if (runs.empty()) return failures + 1;
  auto col = [&](double Run::*f) {
    std::vector<double> v;
    for (const Run& r : runs) v.push_back(r.*f);
    return v;
  };
  auto ratios = [&](double Run::*f) {
    std::vector<double> v;
    for (const Run& r : runs) v.push_back(r.*f / r.floor);
    return v;
  };
  const double floor = Median(col(&Run::floor));
  auto ratioLine = [&](double Run::*f) {
    // The ratio is taken within each run, against that run's own floor, then the median.
    const double ratio = Median(ratios(f));
    char buf[160];
    std::snprintf(buf, sizeof buf, "%6.3f x decode floor (target under 1.25 x: %s)", ratio,
                  ratio <= 1.25 ? "met" : "MISSED");
    return std::string(buf);
  };
  Line("process start -> end of start-up", Fmt("%.1f ms", Median(col(&Run::startup))),
       ratioLine(&Run::startup));
  Line("process start -> first presented frame", Fmt("%.1f ms", Median(col(&Run::firstFrame))),
       ratioLine(&Run::firstFrame));
  Line("floor: libpng alone, " + Fmt("%.0f", pictures) + " embedded pictures", Fmt("%.1f ms", floor),
       "same processes, after the first frame");
  Line("  the same, every picture kept in fresh memory", Fmt("%.1f ms", Median(col(&Run::floorKept))),
       Fmt("%.2f x floor", Median(col(&Run::floorKept)) / floor));
  Line("  the same, checksums unchecked (Adler-32, CRC)", Fmt("%.1f ms", Median(col(&Run::floorUnchecked))),
       Fmt("%.2f x floor", Median(col(&Run::floorUnchecked)) / floor));
  std::printf("  where the time goes (medians):\n");
  Line("  exec, dynamic linking, static set-up (to main)", Fmt("%.1f ms", Median(col(&Run::main))));
  Line("  " + Fmt("%.0f", imageCount) + " image loads (decode, mask, cut into cells)",
       Fmt("%.1f ms", Median(col(&Run::images))),
       Fmt("%.2f x floor; loaded again, warm: ", Median(col(&Run::images)) / floor) +
           Fmt("%.1f ms", Median(col(&Run::warmLoads))));
  Line("  sound loads (the first opens the audio driver)", Fmt("%.1f ms", Median(col(&Run::sounds))),
       "first load alone " + Fmt("%.1f ms", Median(col(&Run::firstSound))));
  Line("  JoyCount (joystick subsystem, device scan)", Fmt("%.1f ms", Median(col(&Run::joy))));
  Line("  Graphics (video subsystem, window, GL renderer)", Fmt("%.1f ms", Median(col(&Run::graphics))),
       "a second display, libraries loaded: " + Fmt("%.1f ms", Median(col(&Run::graphicsAgain))));
  std::vector<double> flip;
  for (const Run& r : runs) flip.push_back(r.firstFrame - r.firstFlip);
  Line("  first Flip (pacing wait, present)", Fmt("%.1f ms", Median(flip)));
  return failures;
}

}  // namespace bench
