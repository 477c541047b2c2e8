// Frame pacing in a real window: the game on the player's path (real clock, its own pacing) in an
// X server with a window manager (Xvfb + openbox), held in the busy match frame, against the floor
// program pacing the same work plainly on the same display straight after. Both are timed where
// the present is entered (what a program controls) and where it returns (what the screen gets).
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "bench/busy.h"
#include "game/flow/Quillon.h"
#include "game/startup/startup.h"
#include "platform/testing.h"
#include "support/runner.h"

extern char** environ;

namespace bench {
namespace {

namespace pt = platform::testing;

constexpr int kWarmupFrames = 180;  // past the vsync check's 121 frames
constexpr int kIntervals = 600;     // 10 s

// The floor's layers, full-screen and blended, drawn through a target of the game's size: about
// the busy frame's own fill (the frame bench puts it near half of six such layers), so that the
// floor is never the heavier of the two.
constexpr int kFloorQuads = 3;

pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<std::string> all = args;
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return err == 0 ? pid : -1;
}

// Xvfb on a display number it finds free itself, so that runs side by side never share one.
// Answers the display (":N"), or "" when none started.
std::string StartX(pid_t& xvfb) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);  // only the writing end goes to Xvfb
  xvfb = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                "-nolisten", "tcp"});
  close(fds[1]);
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  return xvfb > 0 && !number.empty() ? ":" + number : "";
}

// One program's frames: when each was rendered (ready to wait for its deadline), and when its
// present was entered and returned, on CLOCK_MONOTONIC.
struct Presents {
  std::vector<std::int64_t> ready, entered, returned;
};

std::string Join(const std::vector<std::int64_t>& ns) {
  std::string out;
  for (std::int64_t t : ns) out += (out.empty() ? "" : " ") + std::to_string(t);
  return out;
}

std::vector<std::int64_t> Split(const ChildResult& r, const std::string& key) {
  std::vector<std::int64_t> out;
  auto it = r.values.find(key);
  if (it == r.values.end()) return out;
  std::istringstream in(it->second);
  long long t = 0;
  while (in >> t) out.push_back(t);
  return out;
}

// How steady a run of presents is: the share of intervals within 16.67 +- 1 ms, the intervals
// over 20 ms, and the mean rate. Game and floor are judged by this one rule.
struct Steadiness {
  double within = NAN;  // %
  int over20 = 0;
  double fps = NAN;
};

// Where the long intervals between presents entered come from: a frame rendered too late to
// wait at all, or a wait that ended late although the frame was ready in time.
struct LongIntervals {
  int lateFrames = 0, lateWakes = 0;
};

LongIntervals Blame(const std::vector<std::int64_t>& ready, const std::vector<std::int64_t>& entered) {
  LongIntervals out;
  if (ready.size() != entered.size()) return out;
  for (std::size_t i = 1; i < entered.size(); ++i) {
    if (Ms(entered[i] - entered[i - 1]) <= 1000.0 / 60 + 1.0) continue;
    // A ready frame waits at least the spin before its deadline.
    if (Ms(entered[i] - ready[i]) < 0.2) {
      ++out.lateFrames;
    } else {
      ++out.lateWakes;
    }
  }
  return out;
}

Steadiness Judge(const std::vector<std::int64_t>& times) {
  Steadiness s;
  if (times.size() < 2) return s;
  int within = 0;
  for (std::size_t i = 1; i < times.size(); ++i) {
    const double ms = Ms(times[i] - times[i - 1]);
    if (std::fabs(ms - 1000.0 / 60) <= 1.0) ++within;
    if (ms > 20.0) ++s.over20;
  }
  const auto intervals = static_cast<double>(times.size() - 1);
  s.within = 100.0 * within / intervals;
  s.fps = intervals / (static_cast<double>(times.back() - times.front()) / 1e9);
  return s;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

}  // namespace

int PacingChild(const std::vector<std::string>& args) {
  if (args.size() < 2) return 2;
  setenv("DISPLAY", args[1].c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  quillon::testing::Runner run{quillon::testing::PlayerMachine{}};
  quillon::Quillon* g = &run.Game();
  bool spaceDown = false;
  int k = -1;
  std::vector<std::int64_t> presented;
  Presents all;
  P().wait = [&](bool begun, std::int64_t ns) {
    if (begun) all.ready.push_back(ns);
  };
  P().present = [&](bool begun, std::int64_t ns) { (begun ? all.entered : all.returned).push_back(ns); };
  run.OnFrame([&](int frame) {
    if (k < 0) {
      if (g->seleccion != quillon::SeleccionJuego || g->lanzarReady != 0) {
        SteerToMatch(*g, frame, spaceDown);
        return;
      }
    }
    if (++k >= kWarmupFrames) presented.push_back(WallNs());
    if (static_cast<int>(presented.size()) <= kIntervals) HoldBusy(*g, k, "");
  });
  run.StopWhen([&](int) { return static_cast<int>(presented.size()) > kIntervals; });
  run.Run();
  P().wait = nullptr;
  P().present = nullptr;
  // The frames counted are the last ones presented, each hook running right after its present.
  const std::size_t n = presented.size();
  auto last = [n](const std::vector<std::int64_t>& v) {
    return std::vector<std::int64_t>(v.end() - static_cast<std::ptrdiff_t>(n), v.end());
  };
  if (static_cast<int>(n) <= kIntervals || all.ready.size() < n || all.entered.size() < n ||
      all.returned.size() < n) {
    return 1;
  }
  Report("ready", Join(last(all.ready)));
  Report("entered", Join(last(all.entered)));
  Report("returned", Join(last(all.returned)));
  return 0;
}

int PacingBench(const Options&) {
  // llvmpipe's rasterisers, one per CPU the bench may run on, the same for game and floor.
  cpu_set_t cpus;
  const int cpuCount = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
  if (cpuCount > 0) setenv("LP_NUM_THREADS", std::to_string(cpuCount).c_str(), 0);
  const char* threads = std::getenv("LP_NUM_THREADS");
  pid_t xvfb = -1;
  const std::string display = StartX(xvfb);
  Heading("Frame pacing in a real window: Xvfb " + display + " (1024 x 768) + openbox, the busy "
          "match frame, " + std::to_string(kIntervals) + " intervals (10 s) after " +
          std::to_string(kWarmupFrames) + " frames; then the floor on the same display; " +
          "LP_NUM_THREADS " + (threads ? threads : "unset"));
  if (display.empty()) {
    std::printf("  no X server (Xvfb) could be started: not measured\n");
    Stop(xvfb);
    return 0;
  }
  setenv("DISPLAY", display.c_str(), 1);
  const pid_t wm = Spawn({"openbox"});
  usleep(500000);
  const ChildResult r = RunSelf({"--pacing-child", display});
  // The floor: the same pacing done plainly (render, glFinish, sleep to 0.4 ms before a 60 Hz
  // deadline, spin, present) with nothing else around the present.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  const ChildResult f = RunFloor({"paced", std::to_string(kFloorQuads), std::to_string(kWarmupFrames),
                                  std::to_string(kIntervals + 1)});
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Stop(wm);
  Stop(xvfb);
  if (!r.ok) {
    std::printf("  the run failed (status %d)\n%s", r.status, r.other.c_str());
    return 1;
  }
  const Steadiness returned = Judge(Split(r, "returned")), entered = Judge(Split(r, "entered"));
  const LongIntervals blame = Blame(Split(r, "ready"), Split(r, "entered"));
  Steadiness floorReturned, floorEntered;
  LongIntervals floorBlame;
  if (f.ok) {
    floorReturned = Judge(Split(f, "returned"));
    floorEntered = Judge(Split(f, "entered"));
    floorBlame = Blame(Split(f, "ready"), Split(f, "entered"));
  } else {
    std::printf("  the floor program failed (status %d)\n%s", f.status, f.other.c_str());
  }
  const bool floorMet = returned.within >= floorReturned.within - 1.0;
  Line("present returns: intervals within 16.67 +- 1 ms", Fmt("%.1f %%", returned.within),
       Fmt("floor %.1f %%", floorReturned.within) + "; target at least the floor's less 1 point: " +
           (!f.ok ? "no floor" : floorMet ? "met" : "MISSED"));
  Line("present entered: intervals within 16.67 +- 1 ms", Fmt("%.1f %%", entered.within),
       Fmt("floor %.1f %%", floorEntered.within) + "; target at least 99.5 %: " +
           (entered.within >= 99.5 ? "met" : "MISSED"));
  Line("intervals over 20 ms, present returns / entered",
       std::to_string(returned.over20) + " / " + std::to_string(entered.over20),
       "floor " + std::to_string(floorReturned.over20) + " / " + std::to_string(floorEntered.over20) +
           " of " + std::to_string(kIntervals));
  Line("present entered over 17.67 ms: frame rendered late / woke late",
       std::to_string(blame.lateFrames) + " / " + std::to_string(blame.lateWakes),
       "floor " + std::to_string(floorBlame.lateFrames) + " / " + std::to_string(floorBlame.lateWakes));
  Line("mean rate", Fmt("%.2f fps", returned.fps),
       Fmt("floor %.2f fps", floorReturned.fps) + "; target 60.0 +- 0.1: " +
           (std::fabs(returned.fps - 60) <= 0.1 ? "met" : "MISSED"));
  return 0;
}

}  // namespace bench
