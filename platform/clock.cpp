// The millisecond clock: real time since the start (or the last reset), or a virtual clock that
// Flip moves at 60 frames per second.
#include <chrono>

#include "platform/internal.h"

namespace platform {
namespace {

// Readings of the virtual clock after which, with no Flip between, it moves on by 1 ms: a busy
// wait on MilliSecs must end even though no frame is presented.
constexpr int kReadingsPerMillisecond = 1000;

// Taken while the program starts, before main: the real clock counts from there.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

struct ClockState {
  std::chrono::steady_clock::time_point start = kProgramStart;
  int virtualMs = 0;
  int readingsSinceFlip = 0;
};

ClockState& TheClock() {
  static ClockState clock;
  return clock;
}

bool IsVirtual() { return detail::CurrentConfig().clock == testing::Clock::Virtual; }

}  // namespace

int MilliSecs() {
  ClockState& c = TheClock();
  if (!IsVirtual()) return detail::PeekMillis();
  if (++c.readingsSinceFlip >= kReadingsPerMillisecond) {
    c.readingsSinceFlip = 0;
    ++c.virtualMs;
  }
  return c.virtualMs;
}

namespace detail {

int PeekMillis() {
  ClockState& c = TheClock();
  if (IsVirtual()) return c.virtualMs;
  const auto elapsed = std::chrono::steady_clock::now() - c.start;
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void ClockFrame(int frame) {
  ClockState& c = TheClock();
  c.readingsSinceFlip = 0;
  // Never backwards: a busy wait may already have carried the clock past the frame's time.
  const long long frameMs = static_cast<long long>(frame) * 1000 / 60;
  if (frameMs > c.virtualMs) c.virtualMs = static_cast<int>(frameMs);
}

void ResetClock() {
  ClockState& c = TheClock();
  c.start = std::chrono::steady_clock::now();
  c.virtualMs = 0;
  c.readingsSinceFlip = 0;
}

}  // namespace detail
}  // namespace platform
