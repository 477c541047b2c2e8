// Start-up: fresh processes running the player's path (production configuration, the display on
// SDL's offscreen driver), timed from just before the spawn to the end of the start-up and to the
// first presented frame, against two floors in fresh processes of their own: a minimal SDL2
// program presenting the same first frame, and libpng alone decoding the same pictures.
#include <cmath>
#include <cstdio>

#include "bench/bench.h"
#include "game/flow/Quillon.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "support/runner.h"

namespace bench {

int StartupChild(const std::vector<std::string>&) {
  ReportNs("main", WallNs());
  // No testing::Reset: the platform runs as on a player's machine (real clock and pacing, an audio
  // device, no draw-call record). Only the environment's SDL_VIDEODRIVER differs.
  quillon::testing::Runner run{quillon::testing::PlayerMachine{}};
  std::int64_t firstFrame = 0, startupEnd = 0;
  run.AfterStartup([&] { startupEnd = WallNs(); });
  run.OnFrame([&](int frame) {
    if (frame == 1) firstFrame = WallNs();
  });
  run.StopAt({false, 1});
  run.Run();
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

  Report("warm_loads_ms", Ms(WarmLoadsNs()));
  // A second display in the same process: the libraries are loaded by now.
  platform::EndGraphics();
  const std::int64_t graphics = P().graphicsNs;
  platform::Graphics(640, 480, 32, 60, 0);
  Report("graphics_again_ms", Ms(P().graphicsNs - graphics));
  platform::Shutdown();
  return 0;
}

int DecodeChild() {
  const std::int64_t main = WallNs();
  quillon::RegisterFiles();
  int pictures = 0;
  const std::int64_t took = DecodeFloorNs(pictures, true);
  ReportNs("main", main);
  Report("decode_ms", Ms(took));
  Report("pictures", pictures);
  return pictures > 0 ? 0 : 1;
}

int StartupBench(const Options& o) {
  struct Run {
    double main, startup, firstFlip, firstFrame, floorFrame, decode;
    double images, sounds, firstSound, joy, graphics, warmLoads, graphicsAgain;
  };
  std::vector<Run> runs;
  int failures = 0;
  std::string driver;
  double pictures = 0, imageCount = 0;
  // The game, the floor program and the decode floor take turns, so that a change in the
  // machine's load falls on all three alike; each ratio is taken within its turn.
  for (int i = 0; i < o.startupRuns; ++i) {
    const ChildResult r = RunSelf({"--startup-child"});
    const ChildResult f = RunFloor({"first-frame"});
    const ChildResult d = RunSelf({"--decode-child"});
    const double t0 = static_cast<double>(r.startNs);
    const double firstFrame = Value(r, "first_frame");
    if (!r.ok || std::isnan(firstFrame) || !f.ok || !d.ok) {
      std::fprintf(stderr, "bench: start-up run %d failed (status %d, floor %d, decode %d)\n%s%s%s", i + 1,
                   r.status, f.status, d.status, r.other.c_str(), f.other.c_str(), d.other.c_str());
      ++failures;
      continue;
    }
    runs.push_back({(Value(r, "main") - t0) / 1e6, (Value(r, "startup_end") - t0) / 1e6,
                    (Value(r, "first_flip") - t0) / 1e6, (firstFrame - t0) / 1e6,
                    (Value(f, "first_frame") - static_cast<double>(f.startNs)) / 1e6,
                    Value(d, "decode_ms"), Value(r, "image_ms"), Value(r, "sound_ms"),
                    Value(r, "first_sound_ms"), Value(r, "joycount_ms"), Value(r, "graphics_ms"),
                    Value(r, "warm_loads_ms"), Value(r, "graphics_again_ms")});
    driver = r.values.count("audio_driver") ? r.values.at("audio_driver") : "?";
    pictures = Value(d, "pictures");
    imageCount = Value(r, "images");
  }
  Heading("Start-up: median of " + std::to_string(runs.size()) +
          " fresh processes each (production path, SDL_VIDEODRIVER=offscreen, audio driver " + driver +
          ")");
  if (runs.empty()) return failures + 1;
  auto col = [&](double Run::*f) {
    std::vector<double> v;
    for (const Run& r : runs) v.push_back(r.*f);
    return v;
  };
  auto ratio = [&](double Run::*f, double Run::*floor) {
    std::vector<double> v;
    for (const Run& r : runs) v.push_back(r.*f / r.*floor);
    return Median(v);
  };
  auto targetText = [](double ratio, const char* floor, double target) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%6.3f x %s (target under %.2f x: %s)", ratio, floor, target,
                  ratio <= target ? "met" : "MISSED");
    return std::string(buf);
  };
  Line("process start -> first presented frame", Fmt("%.1f ms", Median(col(&Run::firstFrame))),
       targetText(ratio(&Run::firstFrame, &Run::floorFrame), "SDL2 floor", 1.2));
  Line("floor: minimal SDL2 program, start -> first frame", Fmt("%.1f ms", Median(col(&Run::floorFrame))),
       "bench_floor first-frame, same renderer path");
  Line("process start -> end of start-up", Fmt("%.1f ms", Median(col(&Run::startup))));
  Line("  " + Fmt("%.0f", imageCount) + " image loads (decode, mask, cut into cells)",
       Fmt("%.1f ms", Median(col(&Run::images))),
       Fmt("%.2f x decode floor; loaded again, warm: ", ratio(&Run::images, &Run::decode)) +
           Fmt("%.1f ms", Median(col(&Run::warmLoads))));
  Line("  decode floor: libpng alone, " + Fmt("%.0f", pictures) + " pictures kept, fresh process",
       Fmt("%.1f ms", Median(col(&Run::decode))));
  std::printf("  where the time goes (medians):\n");
  Line("  exec, dynamic linking, static set-up (to main)", Fmt("%.1f ms", Median(col(&Run::main))));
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
