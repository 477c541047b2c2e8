// Clocks, statistics, child processes and report lines.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <numeric>
#include <sstream>

#include "bench/bench.h"

// The environment passed to every spawned child, so settings the parent made with setenv, such as
// the SDL drivers, reach it.
extern char** environ;

namespace bench {
namespace {

// Joins seconds and nanoseconds into one signed 64-bit count of nanoseconds.
std::int64_t Read(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

std::int64_t WallNs() { return Read(CLOCK_MONOTONIC); }
std::int64_t ThreadCpuNs() { return Read(CLOCK_THREAD_CPUTIME_ID); }
std::int64_t ProcessCpuNs() { return Read(CLOCK_PROCESS_CPUTIME_ID); }

double Median(std::vector<double> v) { return Percentile(std::move(v), 50); }

// Nearest rank on a sorted copy: with 10 samples and p 95, the rank is ceil(9.5) = 10, giving
// v[9]; p 0 gives rank 0 and falls back to v[0]. An empty vector answers NaN.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  if (p >= 100) return v.back();
  // An even-sized median averages the two middle samples: {1, 2, 3, 4} gives 2.5.
  if (p == 50 && v.size() % 2 == 0) return (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  const auto rank = static_cast<std::size_t>(std::ceil(p / 100 * static_cast<double>(v.size())));
  return v[rank == 0 ? 0 : rank - 1];
}

double Mean(const std::vector<double>& v) {
  if (v.empty()) return NAN;
  return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

namespace {

// Any failure before the child has been waited for returns the result with ok still false.
ChildResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
  ChildResult r;
  int out[2];
  if (pipe(out) != 0) return r;
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // The child keeps the pipe only as its standard output; both original descriptors are closed
  // there after the dup2.
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  pid_t pid = 0;
  // A child reports its moments on this same clock; they count from here.
  r.startNs = WallNs();
  const int err = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its write end so that read sees end of file once the child exits; otherwise
  // the loop below would never end.
  close(out[1]);
  if (err != 0) {
    close(out[0]);
    return r;
  }
  std::string text;
  char buf[4096];
  // The output is read to the end before waiting, so a child that fills the pipe is never blocked
  // while the parent waits on it.
  for (;;) {
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  // wait4 also yields the child's resource usage, whose ru_maxrss becomes maxRssKiB.
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  r.status = status;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  r.maxRssKiB = usage.ru_maxrss;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("bench ", 0) == 0) {
      std::istringstream ls(line.substr(6));
      std::string key, value;
      ls >> key;
      // The value is the rest of the line after the key, so space-separated lists stay whole; a
      // repeated key keeps its last value.
      std::getline(ls >> std::ws, value);
      r.values[key] = value;
    } else {
      r.other += line + "\n";
    }
  }
  return r;
}

}  // namespace

ChildResult RunSelf(const std::vector<std::string>& args) { return RunProgram("/proc/self/exe", args); }

ChildResult RunFloor(const std::vector<std::string>& args) {
  char self[4096];
  // readlink does not terminate the path, so only n bytes are used. If it fails, "." has no slash,
  // npos + 1 wraps to 0, and the program is looked up as "bench_floor" in the working directory.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string(".");
  dir = dir.substr(0, dir.rfind('/') + 1);
  return RunProgram(dir + "bench_floor", args);
}

void Report(const std::string& key, double value) {
  // Flushed at once, so lines already reported reach the parent even if the child is later ended
  // by its alarm.
  std::printf("bench %s %.6f\n", key.c_str(), value);
  std::fflush(stdout);
}

void Report(const std::string& key, const std::string& value) {
  std::printf("bench %s %s\n", key.c_str(), value.c_str());
  std::fflush(stdout);
}

void ReportNs(const std::string& key, std::int64_t ns) {
  std::printf("bench %s %lld\n", key.c_str(), static_cast<long long>(ns));
  std::fflush(stdout);
}

double Value(const ChildResult& r, const std::string& key) {
  auto it = r.values.find(key);
  if (it == r.values.end()) return NAN;
  // strtod reads only the leading number, so a list value answers its first element.
  return std::strtod(it->second.c_str(), nullptr);
}

void Heading(const std::string& text) { std::printf("\n%s\n", text.c_str()); }

void Line(const std::string& label, const std::string& figure, const std::string& ratio) {
  std::printf("  %-52s %12s   %s\n", label.c_str(), figure.c_str(), ratio.c_str());
}

std::string Fmt(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

std::string Ratio(double figure, double reference, const std::string& of, double target, bool* met,
                  const std::string& targetText) {
  // A figure of 0.8 against 16.7 gives 0.048; a NaN ratio compares false and prints MISSED.
  const double ratio = figure / reference;
  const bool ok = ratio <= target;
  if (met) *met = ok;
  char buf[160];
  const std::string t = targetText.empty() ? Fmt("%.3f x", target) : targetText;
  std::snprintf(buf, sizeof buf, "%6.3f x %s (target under %s: %s)", ratio, of.c_str(), t.c_str(),
                ok ? "met" : "MISSED");
  return buf;
}

}  // namespace bench
