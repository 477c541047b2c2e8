#pragma once
// Shared pieces of the benchmarks: clocks, the probes the link-time wrappers feed, statistics,
// child processes and the report's lines.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

// ---- Clocks, in nanoseconds.
std::int64_t WallNs();           // CLOCK_MONOTONIC: comparable across processes
std::int64_t ThreadCpuNs();      // this thread only
std::int64_t ProcessCpuNs();     // every thread of the process (llvmpipe's rasterisers included)
inline double Ms(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }

// ---- Probes: the platform's probe (platform/testing.h) times a few of its operations as the
// game's own code calls them, and calls these hooks around each Flip. The hooks must not throw:
// the end of an operation is reported from a destructor.
struct Probes {
  std::function<void()> beforeFlip;  // game code of the frame done, Flip about to run
  std::function<void()> afterFlip;   // Flip ending (frame presented, events pumped)
  // Inside Flip, at wall time ns: the wait for the deadline begun (the frame rendered) and ended,
  // the present entered and returned.
  std::function<void(bool begun, std::int64_t ns)> wait, present;
  int flips = 0;
  std::int64_t firstFlipEnterNs = 0;  // wall time the first Flip began
  std::int64_t imageNs = 0;           // LoadImage + LoadAnimImage
  int images = 0;
  std::int64_t soundNs = 0;           // LoadSound, the first one opening the audio driver
  std::int64_t firstSoundNs = 0;
  int sounds = 0;
  std::int64_t joyCountNs = 0;
  std::int64_t graphicsNs = 0;
  std::int64_t begunNs = 0;  // when the operation being timed began (they do not nest)
};
Probes& P();
// Sets the platform's probe to feed P().
void InstallProbes();

// ---- Statistics over samples (any unit).
double Median(std::vector<double> v);
double Percentile(std::vector<double> v, double p);  // p in 0..100, nearest rank
double Mean(const std::vector<double>& v);

// ---- Child processes: the bench re-executes itself with `args`. Lines the child writes to its
// standard output as "bench KEY VALUE" come back as a map; the rest passes through to stderr.
struct ChildResult {
  bool ok = false;  // exited with status 0
  int status = 0;
  long maxRssKiB = 0;  // peak resident set of the child
  std::int64_t startNs = 0;  // WallNs() just before the child was spawned
  std::map<std::string, std::string> values;
  std::string other;  // what else it printed
};
ChildResult RunSelf(const std::vector<std::string>& args);
// Runs bench_floor (built beside the bench) the same way.
ChildResult RunFloor(const std::vector<std::string>& args);
// Sends one value from a child to its parent.
void Report(const std::string& key, double value);
void Report(const std::string& key, const std::string& value);
void ReportNs(const std::string& key, std::int64_t ns);
double Value(const ChildResult& r, const std::string& key);  // NaN when missing

// ---- The sections. Each parent returns the number of failures (a child that did not finish).
struct Options {
  bool quick = false;
  int startupRuns = 15;
  int frames = 600;
  int warmupFrames = 120;
  bool finish = true;  // end each measured frame with glFinish
  std::string without;  // "card" or "waves": the busy frame less that part
};

// Decodes the embedded pictures (registered by the start-up) with libpng alone, as RGBA 8 bits,
// and answers the wall time. `count` says how many were decoded. keep: every picture's pixels
// stay until the end (fresh memory for each, as the game needs); else one buffer's memory is
// reused. checksums false: zlib's Adler-32 and the chunks' CRCs go unchecked.
std::int64_t DecodeFloorNs(int& count, bool keep, bool checksums = true);
// Loads the same pictures again through the platform's loader, as the start-up cuts them.
std::int64_t WarmLoadsNs();

int StartupChild(const std::vector<std::string>& args);
int DecodeChild();
int StartupBench(const Options& o);

int FrameBench(const Options& o);

int PacingChild(const std::vector<std::string>& args);
int PacingBench(const Options& o);

int MemoryChild();
int MemoryBench(const Options& o);

// ---- Report lines: a label, a figure, and its ratio to a floor or budget with the target.
void Heading(const std::string& text);
void Line(const std::string& label, const std::string& figure, const std::string& ratio = "");
std::string Fmt(const char* format, double v);
// " 0.049 x 16.7 ms (target under 0.5 ms: MISSED)"; target is a ratio, targetText how to say it.
std::string Ratio(double figure, double reference, const std::string& of, double target,
                  bool* met = nullptr, const std::string& targetText = "");

}  // namespace bench
