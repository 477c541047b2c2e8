// Frame pacing in a real window: the game on the player's path (real clock, its own pacing) in an
// X server with a window manager (Xvfb + openbox), held in the busy match frame, each frame's
// present time taken by the frame hook right after it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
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
  if (static_cast<int>(presented.size()) <= kIntervals) return 1;
  int within = 0, over20 = 0;
  for (std::size_t i = 1; i < presented.size(); ++i) {
    const double ms = Ms(presented[i] - presented[i - 1]);
    if (std::fabs(ms - 1000.0 / 60) <= 1.0) ++within;
    if (ms > 20.0) ++over20;
  }
  const double seconds = static_cast<double>(presented.back() - presented.front()) / 1e9;
  Report("within", 100.0 * within / kIntervals);
  Report("over20", 100.0 * over20 / kIntervals);
  Report("fps", kIntervals / seconds);
  return 0;
}

int PacingBench(const Options&) {
  const int n = 70 + static_cast<int>(getpid() % 100);
  const std::string display = ":" + std::to_string(n);
  Heading("Frame pacing in a real window: Xvfb " + display + " (1024 x 768) + openbox, the busy "
          "match frame, " + std::to_string(kIntervals) + " intervals (10 s) after " +
          std::to_string(kWarmupFrames) + " frames");
  const pid_t xvfb = Spawn({"Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
  struct stat st{};
  for (int i = 0; i < 100 && stat(socket.c_str(), &st) != 0; ++i) usleep(50000);
  if (xvfb <= 0 || stat(socket.c_str(), &st) != 0) {
    std::printf("  no X server (Xvfb) could be started: not measured\n");
    Stop(xvfb);
    return 0;
  }
  setenv("DISPLAY", display.c_str(), 1);
  const pid_t wm = Spawn({"openbox"});
  usleep(500000);
  const ChildResult r = RunSelf({"--pacing-child", display});
  Stop(wm);
  Stop(xvfb);
  if (!r.ok) {
    std::printf("  the run failed (status %d)\n%s", r.status, r.other.c_str());
    return 1;
  }
  const double within = Value(r, "within"), fps = Value(r, "fps");
  Line("intervals within 16.67 +- 1 ms", Fmt("%.1f %%", within),
       std::string("target at least 99 %: ") + (within >= 99 ? "met" : "MISSED"));
  Line("mean rate", Fmt("%.2f fps", fps),
       std::string("target 60.0 +- 0.1: ") + (std::fabs(fps - 60) <= 0.1 ? "met" : "MISSED"));
  Line("intervals over 20 ms", Fmt("%.1f %%", Value(r, "over20")));
  return 0;
}

}  // namespace bench
