#pragma once
// A scenario test's view of the runner (support/runner.h, where frame numbers are explained):
// per-frame scripts, per-frame state snapshots and the draw calls of every frame kept.
//
//   quillon::testing::GameHarness h;
//   h.SkipIntro();                                     // Space cuts the intro's hold short
//   h.TapAtLoop(3, platform::KEY_SPACE);               // confirm in the third main-menu frame
//   h.OnFrame([&](quillon::testing::GameHarness& h, int n) { ... });  // any per-frame script
//   h.StopAtLoop(20);
//   h.Run();
//   EXPECT_EQ(h.AtLoop(4).seleccion, 2);
//   auto calls = h.DrawCallsAtLoop(3);
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/Quillon.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "support/runner.h"
#include "support/state.h"

namespace quillon::testing {

class GameHarness {
 public:
  using Script = std::function<void(GameHarness&, int frame)>;

  // Resets the platform (virtual clock, offscreen video, recorder audio, draw-call recording)
  // and attaches `joysticks` virtual joysticks, so the start-up's JoyCount finds them. Nothing is
  // rendered unless `render` says so: draw calls are recorded either way, and only a test that
  // reads pixels or the display needs the GPU work (config.render is ignored).
  explicit GameHarness(platform::testing::Config config = {}, int joysticks = 0,
                       bool render = false)
      : run_(WithRender(config, render), joysticks) {
    run_.Observe([this](int frame) {
      snaps_.push_back(TakeSnapshot(run_.Game(), frame, LoopOf(frame)));
      calls_.push_back(platform::testing::LastFrameDrawCalls());
    });
    run_.StopWhen([this](int frame) {
      return (stopAt_ && frame >= stopAt_) || (stopAtLoop_ && LoopOf(frame) >= stopAtLoop_) ||
             (stopWhen_ && stopWhen_(*this, frame)) || frame >= maxFrames;
    });
  }
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  Quillon& game() { return run_.Game(); }
  // SDL device index of the i-th attached virtual joystick.
  int joystick(int i) const { return run_.Joystick(i); }

  // ---- Script. Every function registered runs in the hook of every frame, in registration order
  // (a script may register more; they run from the same hook on).
  void OnFrame(Script fn) {
    run_.OnFrame([this, fn = std::move(fn)](int frame) { fn(*this, frame); });
  }
  // Runs fn in the hook of absolute frame n (its input is seen from frame n+1).
  void InHook(int n, std::function<void()> fn) { run_.SeenFrom({false, n + 1}, std::move(fn)); }
  // Key `code` goes down (or up) as seen from absolute frame n >= 2 on.
  void KeyAt(int n, int code, bool down) {
    run_.SeenFrom({false, n}, [code, down] { platform::testing::KeyEvent(code, down); });
  }
  // A press seen in absolute frame n, released for frame n + 1.
  void TapAt(int n, int code) {
    KeyAt(n, code, true);
    KeyAt(n + 1, code, false);
  }
  // The same relative to the main loop; k >= 2 (loop frame 1's input must be queued during the
  // intro: use OnFrame or KeyAt for that).
  void KeyAtLoop(int k, int code, bool down) {
    run_.SeenFrom({true, k}, [code, down] { platform::testing::KeyEvent(code, down); });
  }
  void TapAtLoop(int k, int code) {
    KeyAtLoop(k, code, true);
    KeyAtLoop(k + 1, code, false);
  }
  // Runs fn in the hook of loop frame k >= 1 (its input is seen from loop frame k + 1).
  void InHookAtLoop(int k, std::function<void()> fn) { run_.SeenFrom({true, k + 1}, std::move(fn)); }
  // Joystick button / axis state seen from loop frame k >= 2 on.
  void JoyButtonAtLoop(int k, int joy, int button, bool down) {
    run_.SeenFrom({true, k}, [this, joy, button, down] {
      platform::testing::SetJoystickButton(joystick(joy), button, down);
    });
  }
  void JoyAxisAtLoop(int k, int joy, int axis, float value) {
    run_.SeenFrom({true, k}, [this, joy, axis, value] {
      platform::testing::SetJoystickAxis(joystick(joy), axis, value);
    });
  }
  // Taps Space in frame 2: the intro's hold then ends in its first frame (the press stays
  // counted until the hold first queries Space).
  void SkipIntro() { TapAt(2, platform::KEY_SPACE); }

  // ---- Stopping. The run also stops after maxFrames frames (a guard against endless runs).
  void StopAt(int n) { stopAt_ = n; }
  void StopAtLoop(int k) { stopAtLoop_ = k; }
  void StopWhen(std::function<bool(GameHarness&, int frame)> pred) { stopWhen_ = std::move(pred); }
  int maxFrames = 20000;

  // ---- Run: Startup, then MainProgram under the frame hook. Answers true when MainProgram
  // returned by itself, false when the script stopped it.
  bool Run() { return run_.Run(); }

  // ---- Results.
  // Absolute number of the first main-loop frame, 0 if the run never reached it.
  int LoopStart() const { return run_.LoopStart(); }
  // Main-loop pass of absolute frame n (0 for the intro's frames).
  int LoopOf(int n) const { return run_.LoopOf(n); }
  int AbsOfLoop(int k) const { return run_.AbsOfLoop(k); }
  int FramesRun() const { return static_cast<int>(snaps_.size()); }
  // MilliSecs() when MainProgram returned (after its exit wait).
  int EndMs() const { return run_.EndMs(); }

  const std::vector<Snapshot>& Snapshots() const { return snaps_; }
  const Snapshot& At(int n) const { return snaps_.at(n - 1); }
  const Snapshot& AtLoop(int k) const { return At(AbsOfLoop(k)); }
  const std::vector<platform::testing::DrawCall>& DrawCalls(int n) const { return calls_.at(n - 1); }
  const std::vector<platform::testing::DrawCall>& DrawCallsAtLoop(int k) const {
    return DrawCalls(AbsOfLoop(k));
  }
  // The frame whose pass logged an audio event (the log stamps the frames presented before it).
  static int FrameOf(const platform::testing::AudioEvent& e) { return e.frame + 1; }
  // Audio events of `what` ("play", "stop", ...) for `sound` ("" = any), in order.
  static std::vector<platform::testing::AudioEvent> Audio(const std::string& what,
                                                          const std::string& sound = "") {
    std::vector<platform::testing::AudioEvent> out;
    for (const auto& e : platform::testing::AudioLog())
      if (e.what == what && (sound.empty() || e.sound == sound)) out.push_back(e);
    return out;
  }

 private:
  static platform::testing::Config WithRender(platform::testing::Config c, bool render) {
    c.render = render;
    return c;
  }

  Runner run_;
  std::vector<Snapshot> snaps_;
  std::vector<std::vector<platform::testing::DrawCall>> calls_;
  std::function<bool(GameHarness&, int)> stopWhen_;
  int stopAt_ = 0;
  int stopAtLoop_ = 0;
};

// Draw calls of one image name ("incbin::gfx2/campo.png") in a frame, in order.
inline std::vector<platform::testing::DrawCall> CallsOf(
    const std::vector<platform::testing::DrawCall>& calls, const std::string& image) {
  std::vector<platform::testing::DrawCall> out;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
               [&](const auto& c) { return c.image == image; });
  return out;
}

}  // namespace quillon::testing
