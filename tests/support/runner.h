#pragma once
// Runs the whole game from the start-up on, headless on the virtual 60 Hz clock or as a player's
// machine runs it: the one runner under tools/sim, the scenario, soak and exit tests and the
// benchmarks. It owns the game, installs the platform's frame hook and, in every frame's hook, runs
// the observers, then the scripts in the order they were added, then the stop tests.
//
// Frame numbers: frame n is the n-th frame presented since the run began (the intro's frames
// included). The code that draws frame n runs between Flip n-1 and Flip n; input queued from the
// hook of frame n is pumped by Flip n and seen from frame n+1 on. Loop frame k is the k-th pass of
// the main loop (1 = the first main-menu frame, the first with the six objects).
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/flow/Quillon.h"
#include "game/startup/startup.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "support/state.h"

namespace quillon::testing {

// A frame named absolutely or by main-loop pass.
struct FrameRef {
  bool loop = false;
  int n = 0;
};

// Leaves the platform as a program finds it: real clock and pacing, a window (or the driver
// SDL_VIDEODRIVER names), the audio device, no draw-call record.
struct PlayerMachine {};

class Runner {
 public:
  using FrameFn = std::function<void(int frame)>;

  // Resets the platform and attaches `joysticks` virtual joysticks, so the start-up's JoyCount
  // finds them.
  explicit Runner(const platform::testing::Config& config = {}, int joysticks = 0) {
    platform::testing::Reset(config);
    for (int i = 0; i < joysticks; ++i) joys_.push_back(platform::testing::AttachVirtualJoystick());
    g_ = std::make_unique<Quillon>();
  }
  explicit Runner(PlayerMachine) : g_(std::make_unique<Quillon>()) {}
  ~Runner() { platform::testing::SetFrameHook(nullptr); }
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  Quillon& Game() { return *g_; }
  const Quillon& Game() const { return *g_; }
  // SDL device index of the i-th attached virtual joystick.
  int Joystick(int i) const { return joys_.at(i); }
  int Joysticks() const { return static_cast<int>(joys_.size()); }

  // Observers see each frame first (snapshots, traces); scripts then act on it.
  void Observe(FrameFn fn) { observers_.push_back(std::move(fn)); }
  // A script may add more scripts; they run from the same hook on.
  void OnFrame(FrameFn fn) { scripts_.push_back(std::move(fn)); }
  // fn runs in the hook of the frame before `at`, so what it queues is seen from `at` on.
  void SeenFrom(FrameRef at, std::function<void()> fn) {
    OnFrame([this, at, fn = std::move(fn)](int frame) {
      if (Is({at.loop, at.n - 1}, frame)) fn();
    });
  }
  void StopWhen(std::function<bool(int frame)> pred) { stops_.push_back(std::move(pred)); }
  // The run ends in the hook of frame `at` (or at once, if that frame has passed).
  void StopAt(FrameRef at) {
    StopWhen([this, at](int frame) { return Reached(at, frame); });
  }
  // fn runs once the start-up is done, before the first frame.
  void AfterStartup(std::function<void()> fn) { afterStartup_ = std::move(fn); }

  // Startup, then MainProgram under the frame hook. Answers true when MainProgram returned by
  // itself, false when a stop test ended the run.
  bool Run() {
    platform::testing::SetFrameHook([this](int frame) { Hook(frame); });
    bool ended = false;
    try {
      Startup(*g_);
      if (afterStartup_) afterStartup_();
      MainProgram(*g_);
      ended = true;
      endMs_ = platform::MilliSecs();
    } catch (const platform::testing::StopRun&) {
    }
    platform::testing::SetFrameHook(nullptr);
    return ended;
  }

  // Absolute number of the first main-loop frame, 0 if the run never reached it.
  int LoopStart() const { return loopStart_; }
  // Main-loop pass of absolute frame n (0 for the intro's frames).
  int LoopOf(int n) const { return loopStart_ && n >= loopStart_ ? n - loopStart_ + 1 : 0; }
  int AbsOfLoop(int k) const { return loopStart_ + k - 1; }
  // MilliSecs() when MainProgram returned (after its exit wait).
  int EndMs() const { return endMs_; }
  // `frame` is the frame `r` names (loop frames from 1: loop 0 is no frame).
  bool Is(FrameRef r, int frame) const {
    return r.loop ? (r.n >= 1 && LoopOf(frame) == r.n) : frame == r.n;
  }
  // `frame` is the frame `r` names or a later one.
  bool Reached(FrameRef r, int frame) const {
    return r.loop ? (r.n >= 1 && LoopOf(frame) >= r.n) : frame >= r.n;
  }

 private:
  void Hook(int frame) {
    if (!loopStart_ && g_->Mimenu) loopStart_ = frame;  // the objects exist from the first pass
    for (const FrameFn& fn : observers_) fn(frame);
    // Walk by index, on a copy of each: a script may add scripts.
    for (std::size_t i = 0; i < scripts_.size(); ++i) {
      FrameFn fn = scripts_[i];
      fn(frame);
    }
    for (const auto& stop : stops_)
      if (stop(frame)) throw platform::testing::StopRun{};
  }

  std::unique_ptr<Quillon> g_;
  std::vector<int> joys_;
  std::vector<FrameFn> observers_;
  std::vector<FrameFn> scripts_;
  std::vector<std::function<bool(int)>> stops_;
  std::function<void()> afterStartup_;
  int loopStart_ = 0;
  int endMs_ = 0;
};

}  // namespace quillon::testing
