// The game when the machine lets it down: no audio device, no display, a gamepad pulled out
// mid-match.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/game_harness.h"

namespace quillon {
namespace {

using quillon::testing::GameHarness;
namespace pt = platform::testing;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Faults, WithNoAudioDeviceTheMatchPlaysOnSilently) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  pt::Config config;
  config.audio = pt::Audio::Device;
  GameHarness h(config);
  h.SkipIntro();
  h.TapAtLoop(2, platform::KEY_SPACE);  // one player
  h.TapAtLoop(3, platform::KEY_SPACE);  // 7 points
  h.KeyAtLoop(300, platform::KEY_UP, true);
  h.StopAtLoop(420);
  h.Run();
  ASSERT_EQ(h.FramesRun(), h.AbsOfLoop(420));

  EXPECT_EQ(platform::AudioDriverName(), "Null");
  const auto& end = h.AtLoop(420);
  EXPECT_EQ(end.seleccion, SeleccionJuego);
  EXPECT_EQ(end.empezar, 1) << "READY / START never released play on the silent driver";
  EXPECT_NE(end.bx, h.AtLoop(400).bx) << "the ball does not move";
  EXPECT_LT(end.r1y, h.AtLoop(300).r1y) << "the paddle does not follow Up";
}

// Without a window system SDL would still start its offscreen driver; the game must not run
// blind there.
TEST(Faults, WithNoDisplayTheProgramSaysSoAndEndsNonZero) {
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        pt::Config config;
        config.video = pt::Video::Window;
        pt::Reset(config);
        platform::Graphics(640, 480, 32, 60, 0);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "cannot open a 640 x 480 display.*no display found");
}

// Two players on two pads; pad 0 is pulled out while its stick is held down.
TEST(Faults, GamepadUnpluggedMidMatchReadsCentredAndTheMatchGoesOn) {
  GameHarness h({}, 2);
  h.SkipIntro();
  h.TapAtLoop(15, platform::KEY_RIGHT);  // two players, once the menu takes moves
  h.TapAtLoop(20, platform::KEY_SPACE);
  h.TapAtLoop(21, platform::KEY_SPACE);  // 7 points
  const int m1 = 22;                     // the match's first loop frame
  const int hold = m1 + 290, unplug = m1 + 296, stop = m1 + 360;
  h.JoyAxisAtLoop(hold, 0, 1, 1.0f);
  // Pad 0's stick stays deflected inside the device; only the unplug lets go of it.
  h.InHookAtLoop(unplug, [&h] { pt::DetachVirtualJoystick(h.joystick(0)); });
  h.JoyAxisAtLoop(unplug + 10, 1, 1, -1.0f);  // pad 1 still plays
  struct Reading {
    float x = 9, y = 9;
    int hits = -1;
  };
  std::vector<Reading> port0(static_cast<std::size_t>(stop + 1));
  h.OnFrame([&](GameHarness& g, int frame) {
    const int k = g.LoopOf(frame);
    if (k <= unplug || k > stop) return;
    Reading& r = port0[static_cast<std::size_t>(k)];
    r.x = platform::JoyX(0);
    r.y = platform::JoyY(0);
    r.hits = platform::JoyHit(0, 0) + platform::JoyHit(1, 0);
  });
  h.StopAtLoop(stop);
  h.Run();
  ASSERT_EQ(h.FramesRun(), h.AbsOfLoop(stop));

  EXPECT_EQ(platform::JoyCount(), 2);
  ASSERT_EQ(h.AtLoop(hold).empezar, 1) << "play was not released before the unplug";
  // Held down until the unplug...
  EXPECT_GT(h.AtLoop(unplug).r1y, h.AtLoop(hold).r1y);
  for (int k = unplug + 1; k <= stop; ++k) {
    SCOPED_TRACE(k);
    // ...then the port reads centred with no presses, the paddle stays, and the match goes on.
    const Reading& r = port0[static_cast<std::size_t>(k)];
    EXPECT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.y, 0.0f);
    EXPECT_EQ(r.hits, 0);
    EXPECT_EQ(h.AtLoop(k).r1y, h.AtLoop(unplug + 1).r1y);
    EXPECT_EQ(h.AtLoop(k).seleccion, SeleccionJuego);
    EXPECT_EQ(h.AtLoop(k).pausarjuego, 0);
  }
  EXPECT_LT(h.AtLoop(stop).r2y, h.AtLoop(unplug + 10).r2y) << "pad 1 stopped working";
  EXPECT_NE(h.AtLoop(stop).bx, h.AtLoop(stop - 1).bx) << "the ball stopped";
}

}  // namespace
}  // namespace quillon
