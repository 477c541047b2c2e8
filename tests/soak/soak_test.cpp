// Soak: an unlimited two-player match played for two hours of virtual time by seeded random
// input (paddles from keys, sticks and D-pads, pauses, continues), then abandoned and a new match
// begun. Meant for the sanitizer build, where any report ends the run; it also watches the live
// waves, the resident memory, and checks the match clock and the scores against what was seen.
//
// QUILLON_SOAK_FRAMES sets the length of the long match in frames (default two hours: 432000).
// QUILLON_SOAK_SEED sets the input's seed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/flow/Quillon.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "support/runner.h"

// Under AddressSanitizer: a smaller quarantine of freed blocks than the default 256 MiB, so that
// the resident size settles within the warm-up. Still far more than one frame's churn.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

namespace {

namespace pt = platform::testing;
using platform::KEY_A;
using platform::KEY_DOWN;
using platform::KEY_ESCAPE;
using platform::KEY_LEFT;
using platform::KEY_Q;
using platform::KEY_RIGHT;
using platform::KEY_SPACE;
using platform::KEY_UP;
using quillon::Quillon;

constexpr int kSouth = 0, kEast = 1;              // gamepad buttons
constexpr int kDpadUp = 11, kDpadDown = 12;       // gamepad D-pad buttons
constexpr int kFramesPerMinute = 60 * 60;

long EnvLong(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

double RssMiB() {
  std::ifstream f("/proc/self/statm");
  long size = 0, resident = 0;
  f >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int ClockSeconds(const Quillon& g) {
  return g.treloj.horas * 3600 + g.treloj.minutos * 60 + g.treloj.segundos;
}

// One player's hands: a direction (-1 up, 0, +1 down) held on one device for a while.
struct Hand {
  enum Device { Keys, Stick, Dpad };
  int upKey, downKey, joystick;
  Device device = Keys;  // the device the direction is held on
  int dir = 0;
  bool follow = false;      // tracks the ball instead of holding a random direction
  Device chosen = Keys;     // the device of the current plan
  int until = 0;            // frame of the next change of plan

  void Apply(int newDir, Device newDevice) {
    if (newDir == dir && newDevice == device) return;
    Release();
    device = newDevice;
    dir = newDir;
    if (dir == 0) return;
    switch (device) {
      case Keys: pt::KeyEvent(dir < 0 ? upKey : downKey, true); break;
      case Stick: pt::SetJoystickAxis(joystick, 1, static_cast<float>(dir)); break;
      case Dpad: pt::SetJoystickButton(joystick, dir < 0 ? kDpadUp : kDpadDown, true); break;
    }
  }
  void Release() {
    if (dir == 0) return;
    switch (device) {
      case Keys: pt::KeyEvent(dir < 0 ? upKey : downKey, false); break;
      case Stick: pt::SetJoystickAxis(joystick, 1, 0); break;
      case Dpad: pt::SetJoystickButton(joystick, dir < 0 ? kDpadUp : kDpadDown, false); break;
    }
    dir = 0;
  }
};

// What the run saw, checked after it.
struct Seen {
  int maxWaves = 0;
  int framesOverFiveWaves = 0;
  int goals1 = 0, goals2 = 0;
  int pauses = 0, resumes = 0;
  long long playFrames = 0;
  int modelSeconds = 0;  // the match clock as counted from the readings of the frames in play
  int longMatchFrame = 0;   // first frame of the long match
  int longMatchEnd = 0;     // its last frame before the abandon
  int score1 = -1, score2 = -1, clockSeconds = -1, horas = -1, minutos = -1, segundos = -1;
  int newMatchFrame = 0;
  int newMatchScore1 = -1, newMatchScore2 = -1, newMatchClock = -1, newMatchWavesAtStart = -1;
  int newMatchNplayers = 0, newMatchTantos = 0;
  int newMatchPlayFrames = 0;
  double rssWarm = 0, rssEnd = 0, rssMax = 0;
  std::vector<double> rssEveryTenMinutes;
};

class Soak {
 public:
  Soak(long frames, unsigned seed) : longFrames_(frames), rng_(seed) {}

  Seen Run() {
    pt::Config config;
    config.audio = pt::Audio::Null;  // the recorder's log would grow for two hours
    // Draws are checked and recorded, but not rendered: the offscreen renderer would take hours.
    config.render = false;
    {
      quillon::testing::Runner run(config, 2);
      pad0_ = run.Joystick(0);
      pad1_ = run.Joystick(1);
      p1_ = Hand{KEY_Q, KEY_A, pad0_};
      p2_ = Hand{KEY_UP, KEY_DOWN, pad1_};
      g_ = &run.Game();
      run.OnFrame([this](int frame) { Hook(frame); });
      if (run.Run()) ADD_FAILURE() << "the game ended by itself at frame " << pt::FrameCount();
      g_ = nullptr;
    }
    pt::Reset({});
    return seen_;
  }

 private:
  enum class Phase { Intro, ToLongMatch, LongMatch, Abandon, ToNewMatch, NewMatch };

  int Roll(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }

  // A key or button held for exactly one frame.
  void TapKey(int code) {
    pt::KeyEvent(code, true);
    releases_.push_back([code] { pt::KeyEvent(code, false); });
  }
  void TapButton(int device, int button) {
    pt::SetJoystickButton(device, button, true);
    releases_.push_back([device, button] { pt::SetJoystickButton(device, button, false); });
  }
  void TapStickX(int device, float x) {
    pt::SetJoystickAxis(device, 0, x);
    releases_.push_back([device] { pt::SetJoystickAxis(device, 0, 0); });
  }

  // Moves a menu's cursor towards `target` (Right, or pad 0's stick, steps up) once its repeat
  // deadline has passed, then confirms with Space or pad 0's south button. The next pass reads
  // the clock as it is now.
  void DriveMenu(int opcion, int pausa, int target, int now) {
    if (!releases_.empty()) return;  // one tap at a time
    if (opcion != target) {
      if (pausa < now) {
        if (Chance(0.5)) TapKey(KEY_RIGHT);
        else TapStickX(pad0_, 1.0f);
      }
      return;
    }
    if (Chance(0.5)) TapKey(KEY_SPACE);
    else TapButton(pad0_, kSouth);
  }

  void Think(Hand& h, int frame, const Quillon& g, float paddleY, const platform::Image& paddle) {
    if (frame >= h.until) {
      h.until = frame + Roll(4, 90);
      h.follow = Chance(0.6);
      h.chosen = static_cast<Hand::Device>(Roll(0, 2));
      if (!h.follow) {
        h.Apply(Roll(-1, 1), h.chosen);
        return;
      }
    }
    if (!h.follow) return;
    // Keep the paddle's middle near the ball's, with some slack so that it sometimes misses.
    const float ballMiddle = g.pelota->by + static_cast<float>(platform::ImageHeight(g.superpelota)) / 2;
    const float d = ballMiddle - (paddleY + static_cast<float>(platform::ImageHeight(paddle)) / 2);
    h.Apply(d < -16 ? -1 : d > 16 ? 1 : 0, h.chosen);
  }

  void Hook(int frame) {
    Quillon& g = *g_;
    const int now = platform::MilliSecs();  // what the next pass reads
    for (auto& r : releases_) r();
    releases_.clear();

    const bool inMatch = g.Mimenu && g.seleccion == quillon::SeleccionJuego;
    if (inMatch) Watch(g);
    prevBx_ = g.pelota ? g.pelota->bx : 0;
    prevBy_ = g.pelota ? g.pelota->by : 0;
    prevMs_ = now;
    prevInMatch_ = inMatch;

    switch (phase_) {
      case Phase::Intro:
        if (frame == 1) TapKey(KEY_SPACE);  // cuts the intro's hold short
        if (g.Mimenu) phase_ = Phase::ToLongMatch;
        break;
      case Phase::ToLongMatch:
        if (g.seleccion == quillon::SeleccionMenuPrincipal) {
          DriveMenu(g.Mimenu->opcion, g.Mimenu->pausa, quillon::OpcionMenuDosJugadores, now);
        } else if (g.seleccion == quillon::SeleccionMenuNivel) {
          DriveMenu(g.Minivel->opcion, g.Minivel->pausa, quillon::OpcionNivelInfinito, now);
        } else if (inMatch) {
          phase_ = Phase::LongMatch;
          seen_.longMatchFrame = frame;
          modelDeadline_ = g.treloj.milise;
          modelSeconds_ = ClockSeconds(g);
        }
        break;
      case Phase::LongMatch: LongMatch(g, frame, now); break;
      case Phase::Abandon:
        if (g.seleccion == quillon::SeleccionMenuPrincipal) {
          phase_ = Phase::ToNewMatch;
        } else if (g.pausarjuego == 0) {
          if (releases_.empty()) TapKey(KEY_ESCAPE);
        } else {
          DriveMenu(g.continuar->opcion, g.continuar->pausa, quillon::OpcionPausaVolver, now);
        }
        break;
      case Phase::ToNewMatch:
        if (g.seleccion == quillon::SeleccionMenuPrincipal) {
          DriveMenu(g.Mimenu->opcion, g.Mimenu->pausa, quillon::OpcionMenuUnJugador, now);
        } else if (g.seleccion == quillon::SeleccionMenuNivel) {
          DriveMenu(g.Minivel->opcion, g.Minivel->pausa, quillon::OpcionNivelSiete, now);
        } else if (inMatch) {
          phase_ = Phase::NewMatch;
          p1_ = Hand{KEY_UP, KEY_DOWN, pad0_};  // one player: Up and Down
          seen_.newMatchFrame = frame;
          seen_.newMatchScore1 = g.ScorePlayer1;
          seen_.newMatchScore2 = g.ScorePlayer2;
          seen_.newMatchClock = ClockSeconds(g);
          seen_.newMatchWavesAtStart = g.twaveF.ListaO->Count();
          seen_.newMatchNplayers = g.Nplayers;
          seen_.newMatchTantos = g.Tantos;
        }
        break;
      case Phase::NewMatch:
        if (g.empezar != 0) ++seen_.newMatchPlayFrames;
        Think(p1_, frame, g, g.raqueta1->y, g.nraqueta1);
        // Six seconds of released play, then stop while the match goes on.
        if (seen_.newMatchPlayFrames >= 360 || frame > seen_.newMatchFrame + 3000) {
          p1_.Release();
          throw pt::StopRun{};
        }
        break;
    }
    if (frame > seen_.longMatchFrame + longFrames_ + 30000) {
      ADD_FAILURE() << "stuck at frame " << frame << " in phase " << static_cast<int>(phase_);
      throw pt::StopRun{};
    }
  }

  void LongMatch(Quillon& g, int frame, int now) {
    const int matchFrame = frame - seen_.longMatchFrame;
    if (matchFrame > 0 && matchFrame % (10 * kFramesPerMinute) == 0) {
      seen_.rssEveryTenMinutes.push_back(RssMiB());
    }
    const int warmFrame = static_cast<int>(std::min<long>(20 * kFramesPerMinute, longFrames_ / 4));
    if (matchFrame == warmFrame) seen_.rssWarm = RssMiB();
    if (matchFrame > warmFrame) seen_.rssMax = std::max(seen_.rssMax, RssMiB());

    if (matchFrame >= longFrames_) {
      seen_.longMatchEnd = frame;
      seen_.score1 = g.ScorePlayer1;
      seen_.score2 = g.ScorePlayer2;
      seen_.clockSeconds = ClockSeconds(g);
      seen_.horas = g.treloj.horas;
      seen_.minutos = g.treloj.minutos;
      seen_.segundos = g.treloj.segundos;
      seen_.modelSeconds = modelSeconds_;
      seen_.rssEnd = RssMiB();
      p1_.Release();
      p2_.Release();
      phase_ = Phase::Abandon;
      return;
    }

    if (g.pausarjuego != 0) {
      // In the pause menu: wander a little, then continue.
      if (frame < resumeAt_) {
        if (releases_.empty() && Chance(0.02)) {
          if (Chance(0.5)) TapKey(Chance(0.5) ? KEY_LEFT : KEY_RIGHT);
          else TapStickX(pad0_, Chance(0.5) ? -1.0f : 1.0f);
        }
        return;
      }
      const int before = g.continuar->opcion;
      DriveMenu(before, g.continuar->pausa, quillon::OpcionPausaContinuar, now);
      return;
    }
    Think(p1_, frame, g, g.raqueta1->y, g.nraqueta1);
    Think(p2_, frame, g, g.raqueta2->y, g.nraqueta2);
    // About one pause every forty seconds, by Escape or pad 0's east button.
    if (releases_.empty() && Chance(1.0 / 2400)) {
      resumeAt_ = frame + Roll(6, 240);
      if (Chance(0.5)) TapKey(KEY_ESCAPE);
      else TapButton(pad0_, kEast);
    }
  }

  // Called in every match frame's hook: the pass that just ended was a match pass.
  void Watch(Quillon& g) {
    const int waves = g.twaveF.ListaO->Count();
    seen_.maxWaves = std::max(seen_.maxWaves, waves);
    if (waves > 5) ++seen_.framesOverFiveWaves;
    if (phase_ != Phase::LongMatch) return;
    const bool paused = g.pausarjuego != 0;
    if (paused && !wasPaused_) ++seen_.pauses;
    if (!paused && wasPaused_) ++seen_.resumes;
    wasPaused_ = paused;
    const quillon::Tball& ball = *g.pelota;
    // A pass in play always moves the ball (its x speed never drops below 4), or serves it again.
    if (!prevInMatch_ || (ball.bx == prevBx_ && ball.by == prevBy_)) return;
    ++seen_.playFrames;
    // The clock's rule seen from outside: a second counts when a pass in play reads the clock
    // past the deadline, and the next deadline runs from that reading. The pass read the clock
    // as the previous hook left it.
    if (prevMs_ > modelDeadline_) {
      modelDeadline_ = prevMs_ + 1000;
      ++modelSeconds_;
    }
    // A goal serves the ball again from the centre.
    if (ball.bx == 300 && ball.by == 240 && std::abs(prevBx_ - 300) > 200) {
      if (prevBx_ < 300) ++seen_.goals2;
      else ++seen_.goals1;
    }
  }

  long longFrames_;
  std::mt19937 rng_;
  Quillon* g_ = nullptr;
  int pad0_ = -1, pad1_ = -1;
  Hand p1_{KEY_Q, KEY_A, 0}, p2_{KEY_UP, KEY_DOWN, 1};
  std::vector<std::function<void()>> releases_;
  Phase phase_ = Phase::Intro;
  Seen seen_;
  float prevBx_ = 0, prevBy_ = 0;
  int prevMs_ = 0;
  bool prevInMatch_ = false;
  bool wasPaused_ = false;
  int resumeAt_ = 0;
  int modelDeadline_ = 0;
  int modelSeconds_ = 0;
};

TEST(Soak, UnlimitedTwoPlayerMatchThenANewOne) {
  const long frames = EnvLong("QUILLON_SOAK_FRAMES", 2L * 60 * kFramesPerMinute);
  const auto seed = static_cast<unsigned>(EnvLong("QUILLON_SOAK_SEED", 20240611));
  const Seen s = Soak(frames, seed).Run();

  std::printf("soak: %ld frames (%.1f virtual minutes), seed %u\n", frames,
              static_cast<double>(frames) / kFramesPerMinute, seed);
  std::printf("soak: frames in play %lld, pauses %d, resumes %d, goals %d : %d\n", s.playFrames,
              s.pauses, s.resumes, s.goals1, s.goals2);
  std::printf("soak: clock %d:%02d:%02d (%d s), counted from the frames in play %d s\n", s.horas,
              s.minutos, s.segundos, s.clockSeconds, s.modelSeconds);
  std::printf("soak: max live waves %d\n", s.maxWaves);
  std::printf("soak: RSS at warm-up %.1f MiB, at the end %.1f MiB, max after warm-up %.1f MiB\n",
              s.rssWarm, s.rssEnd, s.rssMax);
  std::printf("soak: RSS every ten virtual minutes:");
  for (double r : s.rssEveryTenMinutes) std::printf(" %.1f", r);
  std::printf("\n");

  ASSERT_GT(s.longMatchFrame, 0) << "the long match never began";
  ASSERT_GT(s.longMatchEnd, 0) << "the long match did not last its length";
  EXPECT_LE(s.maxWaves, 5);
  EXPECT_EQ(s.framesOverFiveWaves, 0);

  // The scores are the goals seen, and play really happened.
  EXPECT_EQ(s.score1, s.goals1);
  EXPECT_EQ(s.score2, s.goals2);
  EXPECT_GT(s.goals1 + s.goals2, frames / 3600);  // more than one a minute
  EXPECT_GT(s.pauses, 0);
  EXPECT_GE(s.resumes, s.pauses - 1);

  // The clock shows the seconds counted from the frames in play, and that count is about the
  // time in play: never more than it (plus the second each resume may count at once), and slow
  // by at most one frame in each second.
  EXPECT_EQ(s.clockSeconds, s.modelSeconds);
  EXPECT_EQ(s.clockSeconds, s.horas * 3600 + s.minutos * 60 + s.segundos);
  EXPECT_LT(s.segundos, 60);
  EXPECT_LT(s.minutos, 60);
  const double playSeconds = static_cast<double>(s.playFrames) / 60;
  EXPECT_LE(s.clockSeconds, playSeconds + s.resumes + 1);
  EXPECT_GE(s.clockSeconds, playSeconds * 1000 / 1017 - 1);

  // Memory flat after warm-up: nothing grows with the length of the match. The sanitizer's
  // allocator may hold a little more for a moment (its quarantine), never for long.
  EXPECT_GT(s.rssWarm, 0);
  EXPECT_LT(s.rssEnd - s.rssWarm, 4.0);
  for (std::size_t i = 2; i < s.rssEveryTenMinutes.size(); ++i) {
    EXPECT_LT(s.rssEveryTenMinutes[i] - s.rssWarm, 4.0) << "at " << (i + 1) * 10 << " minutes";
  }
  EXPECT_LT(s.rssMax - s.rssWarm, 32.0);

  // The new match starts from nothing and plays.
  ASSERT_GT(s.newMatchFrame, s.longMatchEnd) << "no new match began";
  EXPECT_EQ(s.newMatchNplayers, quillon::NplayersUnJugador);
  EXPECT_EQ(s.newMatchTantos, 7);
  EXPECT_EQ(s.newMatchScore1, 0);
  EXPECT_EQ(s.newMatchScore2, 0);
  EXPECT_EQ(s.newMatchClock, 0);
  EXPECT_EQ(s.newMatchWavesAtStart, 0);
  EXPECT_GE(s.newMatchPlayFrames, 360);
}

}  // namespace
