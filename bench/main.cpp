// bench: start-up time against the decode floor, a busy match frame against the frame budget, and
// the peak memory of a full run. Not a test: it prints figures and exits 0 unless a run failed.
//
//   bench [--quick] [--runs N] [--frames N] [--warmup N] [--no-finish] [--without card|waves] [--only startup|frame|memory|pacing]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench.h"

namespace {

[[noreturn]] void Usage(const std::string& why) {
  std::fprintf(stderr,
               "bench: %s\nusage: bench [--quick] [--runs N] [--frames N] [--warmup N] [--no-finish] [--without card|waves] "
               "[--only startup|frame|memory|pacing]\n",
               why.c_str());
  std::exit(2);
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one;
  in >> one;
  return one.empty() ? "?" : one;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  bench::InstallProbes();
  // Children: one start-up, or one full run. A stuck child ends by the alarm, not the bench.
  if (!args.empty() && args[0] == "--startup-child") {
    alarm(60);
    return bench::StartupChild(args);
  }
  if (!args.empty() && args[0] == "--decode-child") {
    alarm(60);
    return bench::DecodeChild();
  }
  if (!args.empty() && args[0] == "--pacing-child") {
    alarm(120);
    return bench::PacingChild(args);
  }
  if (!args.empty() && args[0] == "--memory-child") {
    alarm(900);
    return bench::MemoryChild();
  }

  bench::Options o;
  std::string only;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto number = [&]() {
      if (i + 1 >= args.size()) Usage(a + " wants a number");
      const int n = std::atoi(args[++i].c_str());
      if (n < 1) Usage(a + " wants a positive number");
      return n;
    };
    if (a == "--quick") {
      o.quick = true;
      o.startupRuns = 3;
      o.frames = 120;
      o.warmupFrames = 60;
    } else if (a == "--runs") {
      o.startupRuns = number();
    } else if (a == "--frames") {
      o.frames = number();
    } else if (a == "--warmup") {
      o.warmupFrames = number();
    } else if (a == "--without") {
      if (i + 1 >= args.size()) Usage("--without wants card or waves");
      o.without = args[++i];
      if (o.without != "card" && o.without != "waves") Usage("--without wants card or waves");
    } else if (a == "--no-finish") {
      o.finish = false;
    } else if (a == "--only") {
      if (i + 1 >= args.size()) Usage("--only wants a section");
      only = args[++i];
      if (only != "startup" && only != "frame" && only != "memory" && only != "pacing") Usage("unknown section " + only);
    } else {
      Usage("unknown argument " + a);
    }
  }
  // The display always goes to SDL's offscreen driver (Mesa's software OpenGL); sound goes to
  // SDL's dummy device unless the caller names a driver, so a machine without sound still opens one.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  std::printf("Quillon benchmarks: %ld CPUs, load average %s at the start%s\n",
              sysconf(_SC_NPROCESSORS_ONLN), LoadAverage().c_str(), o.quick ? ", quick" : "");
  int failures = 0;
  // The memory run goes before the parent loads any display driver: a spawned child's peak
  // counts the parent's own until it has executed.
  if (only.empty() || only == "startup") failures += bench::StartupBench(o);
  if (only.empty() || only == "memory") failures += bench::MemoryBench(o);
  if (only.empty() || only == "frame") failures += bench::FrameBench(o);
  if (only.empty() || only == "pacing") failures += bench::PacingBench(o);
  std::printf("\nload average %s at the end\n", LoadAverage().c_str());
  return failures == 0 ? 0 : 1;
}
