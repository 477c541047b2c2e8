// The game's own end with the real mixer thread: the whole game headless on SDL's dummy audio
// device (a device with a thread of its own that calls the mixer), played through a match and
// left by Exit, then ended as the program ends it: Shutdown, then the game's state goes. Meant
// for the sanitizer builds (ThreadSanitizer for the mixer's sharing, AddressSanitizer for the
// end); every build runs it.
//
// QUILLON_EXIT_MATCH_FRAMES: frames of play before the player leaves (default 1200, 20 s); the
// rendered soak in the sanitizer build plays minutes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "game/flow/Quillon.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "support/runner.h"

namespace {

namespace pt = platform::testing;
using quillon::Quillon;

// Threads of this process whose name starts with SDL's name for an audio device's thread.
int AudioThreads() {
  int n = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind("SDLAudio", 0) == 0) ++n;
  }
  return n;
}

struct Seen {
  bool ended = false;  // MainProgram returned by itself
  int matchFrames = 0, matches = 0, hits = 0;
  int audioThreadsInPlay = 0;
  bool beepHeard = false;  // a READY / START beep was playing on the device
};

// A player: skips the intro, plays one-player 7-point matches following the ball with the left
// paddle (so the ball is hit and sounds play), pauses once, and leaves by Exit after `frames`
// frames of play.
Seen Play(bool render, int frames) {
  pt::Config config;
  config.audio = pt::Audio::Device;
  config.render = render;
  config.recordDrawCalls = false;
  quillon::testing::Runner run(config);
  Quillon* g = &run.Game();
  Seen seen;
  int tapped = 0;
  bool up = false, down = false, left = false, right = false, paused = false;
  float lastSx = 0;
  auto hold = [](bool& held, int key, bool want) {
    if (held != want) pt::KeyEvent(key, want);
    held = want;
  };
  auto tap = [&](int key) {
    pt::KeyEvent(key, true);
    tapped = key;
  };
  run.OnFrame([&](int frame) {
    // The device plays in real time: let it run beside the frames.
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    if (tapped) {
      pt::KeyEvent(tapped, false);
      tapped = 0;
      return;
    }
    if (!g->Mimenu) {
      if (frame == 2) tap(platform::KEY_SPACE);  // cuts the intro short
      return;
    }
    const bool leaving = seen.matchFrames >= frames;
    switch (g->seleccion) {
      case quillon::SeleccionMenuPrincipal:
        hold(up, platform::KEY_UP, false);
        hold(down, platform::KEY_DOWN, false);
        if (!leaving) {
          tap(platform::KEY_SPACE);  // one player
        } else if (g->Mimenu->opcion != quillon::OpcionMenuSalir) {
          hold(right, platform::KEY_RIGHT, true);
        } else {
          hold(right, platform::KEY_RIGHT, false);
          tap(platform::KEY_SPACE);  // Exit
        }
        break;
      case quillon::SeleccionMenuNivel:
        tap(platform::KEY_SPACE);  // 7 points
        ++seen.matches;
        break;
      case quillon::SeleccionJuego: {
        ++seen.matchFrames;
        seen.audioThreadsInPlay = std::max(seen.audioThreadsInPlay, AudioThreads());
        if (platform::ChannelPlaying(g->readyM.canal1) || platform::ChannelPlaying(g->readyM.canal2)) {
          seen.beepHeard = true;
        }
        const quillon::Tball& ball = *g->pelota;
        if (g->empezar && (ball.sx > 0) != (lastSx > 0)) ++seen.hits;
        lastSx = ball.sx;
        if (g->pausarjuego) {
          // Continue the first time; later (when leaving) go back to the main menu.
          hold(up, platform::KEY_UP, false);
          hold(down, platform::KEY_DOWN, false);
          const int want = leaving ? quillon::OpcionPausaVolver : quillon::OpcionPausaContinuar;
          const bool toRight = g->continuar->opcion < want, toLeft = g->continuar->opcion > want;
          hold(right, platform::KEY_RIGHT, toRight);
          hold(left, platform::KEY_LEFT, toLeft);
          if (!toRight && !toLeft) tap(platform::KEY_SPACE);
          break;
        }
        if ((!paused && seen.matchFrames == 600) || leaving) {
          paused = true;
          tap(platform::KEY_ESCAPE);
          break;
        }
        const float paddle = g->raqueta1->y + 32, target = ball.by + 12;
        hold(up, platform::KEY_UP, ball.sx < 0 && target < paddle - 8);
        hold(down, platform::KEY_DOWN, ball.sx < 0 && target > paddle + 8);
        break;
      }
      case quillon::SeleccionGanador:
        hold(up, platform::KEY_UP, false);
        hold(down, platform::KEY_DOWN, false);
        tap(platform::KEY_SPACE);
        break;
      default:
        break;
    }
  });
  run.StopAt({false, frames + 60 * 60 * 10 + 1});  // ten minutes over: the script is stuck
  seen.ended = run.Run();
  // As the program ends: the devices first, then the game's state (with the runner).
  platform::Shutdown();
  return seen;
}

int MatchFrames() {
  const char* v = std::getenv("QUILLON_EXIT_MATCH_FRAMES");
  return v && *v ? std::atoi(v) : 1200;
}

void ExpectACleanEnd(const Seen& s, int frames) {
  EXPECT_TRUE(s.ended) << "Exit did not end the main program";
  EXPECT_GE(s.matchFrames, frames);
  EXPECT_EQ(s.audioThreadsInPlay, 1) << "the match did not play on the device's own thread";
  EXPECT_TRUE(s.beepHeard) << "no READY / START beep was playing on the device";
  EXPECT_GT(s.hits, 4) << "the ball was hardly hit, so few sounds played";
  EXPECT_EQ(AudioThreads(), 0) << "the mixer thread outlived Shutdown";
  platform::Shutdown();  // a second call finds nothing left to end
  EXPECT_EQ(platform::AudioDriverName(), "");
}

TEST(ExitScenario, AMatchOnTheMixerThreadThenExitEndsEverything) {
  const int frames = MatchFrames();
  ExpectACleanEnd(Play(false, frames), frames);
}

// Minutes of play with the frames rendered (the offscreen OpenGL renderer) and the real mixer,
// ended by Exit and Shutdown.
TEST(ExitRendered, RenderedMatchesWithTheMixerThenExit) {
  const int frames = MatchFrames();
  const Seen s = Play(true, frames);
  ExpectACleanEnd(s, frames);
  std::printf("exit soak: %d frames of play in %d matches, %d hits\n", s.matchFrames, s.matches,
              s.hits);
}

}  // namespace
