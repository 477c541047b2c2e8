// Frame pacing in a real window: the game on the player's path (real clock, its own pacing) in an
// X server with a window manager (Xvfb + openbox), held in the busy match frame, against the floor
// program pacing the same work plainly on the same display straight after. Both are timed where
// the present is entered (what a program controls) and where it returns (what the screen gets).
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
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

// The longest wait for the X screen (Xvfb's display, openbox managing it), for a busy machine.
constexpr int kScreenWaitMs = 30000;

// Starts a program with its output to `outFd`, or to /dev/null when that is -1. Answers its pid,
// or -1 when it could not be started.
pid_t Spawn(const std::vector<std::string>& args, int outFd = -1) {
  std::vector<std::string> all = args;
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outFd, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return err == 0 ? pid : -1;
}

// One of the X screen's processes (Xvfb, openbox), what it prints kept for a failure.
class XProcess {
 public:
  explicit XProcess(std::string name) : name_(std::move(name)), log_(std::tmpfile()) {
    // Only the process it is for gets it, not the game and floor runs started later.
    if (log_ != nullptr) fcntl(fileno(log_), F_SETFD, FD_CLOEXEC);
  }
  XProcess(const XProcess&) = delete;
  XProcess& operator=(const XProcess&) = delete;
  ~XProcess() {
    Stop();
    if (log_ != nullptr) std::fclose(log_);
  }

  bool Start(const std::vector<std::string>& args) {
    pid_ = Spawn(args, log_ != nullptr ? fileno(log_) : -1);
    return pid_ > 0;
  }

  bool Running() {
    if (pid_ <= 0) return false;
    if (waitpid(pid_, &status_, WNOHANG) != pid_) return true;
    pid_ = -1;
    ended_ = true;
    return false;
  }

  void Stop() {
    if (!Running()) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, &status_, 0);
    pid_ = -1;
    ended_ = true;
  }

  // How it stands and what it printed, e.g. "openbox ended with status 1, printed nothing".
  std::string Describe() {
    std::string out = name_;
    if (Running()) {
      out += " is running";
    } else if (!ended_) {
      out += " could not be started";
    } else if (WIFSIGNALED(status_)) {
      out += std::string(" was killed by signal ") + std::to_string(WTERMSIG(status_)) + " (" +
             strsignal(WTERMSIG(status_)) + ")";
    } else {
      out += " ended with status " + std::to_string(WEXITSTATUS(status_));
    }
    std::string text;
    if (log_ != nullptr) {
      std::fflush(log_);
      std::rewind(log_);
      char buf[512];
      std::size_t n = 0;
      while ((n = std::fread(buf, 1, sizeof buf, log_)) > 0) text.append(buf, n);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    if (text.size() > 1500) text = "..." + text.substr(text.size() - 1500);
    return out + (text.empty() ? ", printed nothing" : ", printed: " + text);
  }

  // Gives it up to `ms` to end by itself (one that closed its side of a pipe may be ending).
  void AwaitEnd(int ms) {
    for (int waited = 0; waited < ms && Running(); waited += 50) usleep(50000);
  }

 private:
  std::string name_;
  std::FILE* log_;
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
};

// Xvfb on a display number it finds free itself, so that runs side by side never share one.
// -noreset: by default the server resets when its last client leaves, and a look at the screen
// made while openbox's own connection is still being set up could be that client; the reset
// closes openbox's connection and it dies. Answers the display (":N"), or "" when none started.
std::string StartX(XProcess& xvfb) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);  // only the writing end goes to Xvfb
  const bool started = xvfb.Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-noreset",
                                   "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
  close(fds[1]);
  std::string number;
  char c = 0;
  // Xvfb writes its number once it takes clients; the pipe closes unwritten if it fails.
  pollfd ready{fds[0], POLLIN, 0};
  while (started && poll(&ready, 1, kScreenWaitMs) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') {
    number += c;
  }
  close(fds[0]);
  if (started && number.empty()) xvfb.AwaitEnd(5000);
  return started && !number.empty() ? ":" + number : "";
}

// Whether a window manager holds the screen: it has named its check window on the root, which
// openbox does once it manages the screen. Asked of xprop, so that a server going away cannot end
// the bench (Xlib exits the process on a lost connection).
bool WindowManagerHolds(const std::string& display, std::string& seen) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const pid_t pid = Spawn({"xprop", "-display", display, "-root", "_NET_SUPPORTING_WM_CHECK"},
                          fds[1]);
  close(fds[1]);
  std::string out;
  char buf[256];
  ssize_t n = 0;
  while (pid > 0 && (n = read(fds[0], buf, sizeof buf)) > 0) {
    out.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (pid <= 0) {
    seen = "xprop could not be started";
    return false;
  }
  waitpid(pid, nullptr, 0);
  while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
  seen = out.empty() ? "xprop printed nothing" : "xprop: " + out;
  return out.find("window id") != std::string::npos;
}

// Waits until openbox manages the screen, up to kScreenWaitMs. Answers "" once it does, else why
// not.
std::string AwaitWindowManager(const std::string& display, XProcess& xvfb, XProcess& wm) {
  const std::int64_t end = WallNs() + std::int64_t{kScreenWaitMs} * 1000000;
  std::string seen = "not asked";
  while (true) {
    if (!xvfb.Running() || !wm.Running()) {
      return "the screen's processes did not both last; " + xvfb.Describe() + "; " + wm.Describe();
    }
    if (WindowManagerHolds(display, seen)) return "";
    if (WallNs() > end) {
      return "not within " + std::to_string(kScreenWaitMs / 1000) + " s (last look: " + seen +
             "); " + xvfb.Describe() + "; " + wm.Describe();
    }
    usleep(50000);
  }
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
  XProcess xvfb("Xvfb"), wm("openbox");
  const std::string display = StartX(xvfb);
  Heading("Frame pacing in a real window: Xvfb " + display + " (1024 x 768) + openbox, the busy "
          "match frame, " + std::to_string(kIntervals) + " intervals (10 s) after " +
          std::to_string(kWarmupFrames) + " frames; then the floor on the same display; " +
          "LP_NUM_THREADS " + (threads ? threads : "unset"));
  if (display.empty()) {
    std::printf("  no X server (Xvfb) could be started: not measured (%s)\n",
                xvfb.Describe().c_str());
    return 0;
  }
  setenv("DISPLAY", display.c_str(), 1);
  wm.Start({"openbox"});
  // Measured only with the window manager holding the screen, as on a player's desktop.
  const std::string why = AwaitWindowManager(display, xvfb, wm);
  if (!why.empty()) {
    std::printf("  openbox did not manage the screen: not measured; %s\n", why.c_str());
    return 0;
  }
  const ChildResult r = RunSelf({"--pacing-child", display});
  // The floor: the same pacing done plainly (render, glFinish, sleep to 0.4 ms before a 60 Hz
  // deadline, spin, present) with nothing else around the present.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  const ChildResult f = RunFloor({"paced", std::to_string(kFloorQuads), std::to_string(kWarmupFrames),
                                  std::to_string(kIntervals + 1)});
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  wm.Stop();
  xvfb.Stop();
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
