// The effects in the whole game, headless: one run from the start-up through the full intro, the
// menus and a match up to just after its first goal, asserted on its recorded frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/game_harness.h"

namespace {

using platform::testing::DrawCall;
using quillon::testing::GameHarness;

constexpr const char* kStar = "incbin::gfx/star1.png";
constexpr const char* kTrail = "incbin::gfx2/energiaesfera2.png";
constexpr const char* kBall = "incbin::gfx2/superpelota.png";
constexpr int kIntroFrames = 1 + 20 + 302 + 46;  // the hold runs its full time

// What the harness's snapshots do not hold, taken at the end of every frame.
struct Extra {
  float px = 0, py = 0, pc = 0;
  std::vector<int> tx, ty;
};

std::string Short(const std::string& image) {
  const auto slash = image.rfind('/');
  return image.substr(slash + 1, image.size() - slash - 5);
}

bool IsWaveRing(const DrawCall& c) {
  const std::string s = Short(c.image);
  return s == "ondaazul" || s == "ondaroja" || s == "ondamorada";
}

const char* RingOf(float code) {
  switch (static_cast<int>(code)) {
    case 1: return "ondaazul";
    case 2: return "ondaroja";
    case 4: return "ondamorada";
  }
  return "?";
}

// The clock's drawings: the digit and colon images standing on row 8.
std::vector<DrawCall> ClockCalls(const std::vector<DrawCall>& calls) {
  std::vector<DrawCall> out;
  for (const auto& c : calls) {
    const std::string s = Short(c.image);
    if (c.y == 8 && (s == "puntos" || s == "cero" || s == "uno" || s == "dos" || s == "tres" ||
                     s == "cuatro" || s == "cinco" || s == "seis" || s == "siete" ||
                     s == "ocho" || s == "nueve"))
      out.push_back(c);
  }
  return out;
}

class EffectsScenario : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    h = new GameHarness();
    extra = new std::vector<Extra>();
    starts = new std::vector<std::pair<float, float>>();
    // Main menu: confirm one player in loop frame 2; match-length menu: 7 points in loop frame 3.
    h->TapAtLoop(2, platform::KEY_SPACE);
    h->TapAtLoop(3, platform::KEY_SPACE);
    h->OnFrame([](GameHarness& hh, int frame) {
      quillon::Quillon& g = hh.game();
      if (frame == 1) {
        for (auto* list : {&g.estrellasM.listaestrellas, &g.estrellasM.listaestrellas2})
          for (auto& s : platform::Deref(*list)) starts->push_back({s->posx, s->posy});
      }
      Extra e;
      e.px = g.twaveF.PelotazoX;
      e.py = g.twaveF.PelotazoY;
      e.pc = g.twaveF.PelotazoC;
      e.tx = g.testelaBola.pposx;
      e.ty = g.testelaBola.pposy;
      extra->push_back(e);
      // Keep the left paddle under the ball for a while so that it returns it, then let go.
      static int up = 0, down = 0;
      int wantUp = 0, wantDown = 0;
      if (g.seleccion == quillon::SeleccionJuego && g.empezar && g.pelota && g.raqueta1 &&
          hh.LoopOf(frame) < 640) {
        const float ball = g.pelota->by + 12, pad = g.raqueta1->y + 32;
        wantUp = ball < pad - 6;
        wantDown = ball > pad + 6;
      }
      if (wantUp != up) platform::testing::KeyEvent(platform::KEY_UP, wantUp != 0), up = wantUp;
      if (wantDown != down)
        platform::testing::KeyEvent(platform::KEY_DOWN, wantDown != 0), down = wantDown;
    });
    h->StopWhen([](GameHarness& hh, int frame) {
      const auto& s = hh.At(frame);
      if (s.ScorePlayer1 + s.ScorePlayer2 == 0) {
        firstGoal = 0;
        return false;
      }
      if (!firstGoal) firstGoal = frame;
      return frame >= firstGoal + 25;
    });
    h->maxFrames = 6000;
    h->Run();
  }
  static void TearDownTestSuite() {
    delete h;
    delete extra;
    delete starts;
  }

  static const Extra& X(int frame) { return extra->at(frame - 1); }
  // Absolute frames of the match, and the first one in which the ball and the trail run.
  static int MatchStart() { return h->AbsOfLoop(4); }
  static int FirstPlayFrame() {
    for (int f = MatchStart(); f <= h->FramesRun(); ++f)
      if (h->At(f - 1).empezar) return f;
    return 0;
  }

  static void CheckRunReachesAMatchAndItsFirstGoal();
  static void CheckIntroShowsTheLogoOverTheStars();
  static void CheckStarFieldsScrollOnEveryScreen();
  static void CheckWavesAtEveryImpact();
  static void CheckClockShowsTheMatchTime();
  static void CheckTrailFollowsTheBallAndSplitsAtTheGoal();

  static GameHarness* h;
  static std::vector<Extra>* extra;
  static std::vector<std::pair<float, float>>* starts;
  static int firstGoal;
};

GameHarness* EffectsScenario::h = nullptr;
std::vector<Extra>* EffectsScenario::extra = nullptr;
std::vector<std::pair<float, float>>* EffectsScenario::starts = nullptr;
int EffectsScenario::firstGoal = 0;

void EffectsScenario::CheckRunReachesAMatchAndItsFirstGoal() {
  ASSERT_EQ(h->LoopStart(), kIntroFrames + 1);
  EXPECT_EQ(h->AtLoop(4).seleccion, quillon::SeleccionJuego);
  ASSERT_GT(firstGoal, 0);
  ASSERT_GT(FirstPlayFrame(), 0);
}

void EffectsScenario::CheckIntroShowsTheLogoOverTheStars() {
  EXPECT_TRUE(h->DrawCalls(1).empty());
  for (int f = 2; f <= 21; ++f) {
    const auto& calls = h->DrawCalls(f);
    ASSERT_EQ(calls.size(), 3u) << f;
    EXPECT_EQ(Short(calls[0].image), "kivar");
    EXPECT_EQ(Short(calls[2].image), "games");
  }
  EXPECT_EQ(h->DrawCalls(2)[0].alpha, 0.0f);
  EXPECT_EQ(h->DrawCalls(21)[0].alpha, 0.95000017f);

  // The first hold frame: the field the start-up made, one vertical step on.
  const auto& first = h->DrawCalls(22);
  ASSERT_EQ(first.size(), 208u);
  ASSERT_EQ(starts->size(), 202u);
  for (int i = 0; i < 202; ++i) {
    EXPECT_EQ(first[i].image, kStar);
    EXPECT_EQ(first[i].x, (*starts)[i].first);
    EXPECT_EQ(first[i].y, (*starts)[i].second - (i < 101 ? 2.0f : 1.0f));
  }
  for (int f = 22; f < h->LoopStart(); ++f) {
    const auto& calls = h->DrawCalls(f);
    ASSERT_EQ(calls.size(), 208u) << f;
    EXPECT_EQ(Short(calls[202].image), "kivar");
    EXPECT_EQ(Short(calls[204].image), "lumosine");
    EXPECT_EQ(Short(calls[206].image), "games");
  }
  EXPECT_EQ(h->DrawCalls(kIntroFrames)[202].x, 630.0f);  // last slide-out frame

  auto plays = GameHarness::Audio("play", "incbin::sfx2/neon.wav");
  auto stops = GameHarness::Audio("stop");
  ASSERT_EQ(plays.size(), 1u);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_TRUE(plays[0].allocated);
  EXPECT_EQ(stops[0].channel, plays[0].channel);
  EXPECT_EQ(GameHarness::FrameOf(stops[0]), kIntroFrames - 46 + 1);  // after the hold's last
}

// Every screen with stars starts with one pass over the same 202 stars: upward in the main menu,
// leftward in the match-length menu and the match.
void EffectsScenario::CheckStarFieldsScrollOnEveryScreen() {
  const int last = h->FramesRun();
  for (int f = h->LoopStart() + 1; f <= last; ++f) {
    const auto& calls = h->DrawCalls(f);
    const auto& prev = h->DrawCalls(f - 1);
    ASSERT_GE(calls.size(), 202u);
    for (int i = 0; i < 202; ++i) ASSERT_EQ(calls[i].image, kStar) << f;
    const int sel = h->At(f - 1).seleccion;  // the screen this pass drew
    for (int i : {0, 57, 101, 180}) {
      const float dx = calls[i].x - prev[i].x, dy = calls[i].y - prev[i].y;
      const float step = sel == 1 ? (i < 101 ? -2.0f : -1.0f) : (i < 101 ? -1.5f : -1.0f);
      if (sel == 1) {
        EXPECT_EQ(dx, 0.0f) << f;
        EXPECT_TRUE(dy == step || calls[i].y == 480.0f) << f << " star " << i;
      } else {
        EXPECT_EQ(dy, 0.0f) << f;
        EXPECT_TRUE(dx == step || calls[i].x == 640.0f) << f << " star " << i;
      }
    }
  }
}

// Every paddle or wall impact gets a wave within the burst spacing; every wave appears at the
// request standing at its spawn, in its colour, and grows one cell a frame to its end.
void EffectsScenario::CheckWavesAtEveryImpact() {
  std::vector<int> impacts;
  std::map<std::string, int> kinds;
  for (const char* s : {"incbin::sfx2/ping.wav", "incbin::sfx2/pong.wav", "incbin::sfx2/rebote.wav"}) {
    for (const auto& e : GameHarness::Audio("play", s)) {
      impacts.push_back(GameHarness::FrameOf(e));
      kinds[s]++;
    }
  }
  EXPECT_GE(kinds["incbin::sfx2/ping.wav"], 1);
  EXPECT_GE(kinds["incbin::sfx2/pong.wav"], 1);
  EXPECT_GE(kinds["incbin::sfx2/rebote.wav"], 1);

  std::vector<int> spawnFrames;
  const int last = h->FramesRun();
  for (int f = MatchStart(); f <= last; ++f) {
    for (const auto& c : h->DrawCalls(f)) {
      if (!IsWaveRing(c) || c.frame != 0) continue;
      spawnFrames.push_back(f);
      const std::string ring = std::string("incbin::gfx2/") + RingOf(X(f).pc) + ".png";
      EXPECT_EQ(c, (DrawCall{ring, 0, X(f).px, X(f).py, 50, 50, 2.2f, 2.2f, platform::LIGHTBLEND, 1}))
          << f;
      // Its 24 later cells, one a frame, at the same point.
      for (int j = 1; j <= 24 && f + j <= last; ++j) {
        int found = 0;
        for (const auto& d : h->DrawCalls(f + j))
          found += d.image == c.image && d.frame == j && d.x == c.x && d.y == c.y;
        EXPECT_EQ(found, 1) << "wave of frame " << f << " cell " << j;
      }
    }
  }
  // A wave is alive from its spawn until the pass that draws its cell 24 removes it.
  for (int f = MatchStart(); f <= last; ++f) {
    int alive = 0;
    for (int s : spawnFrames) alive += s <= f && s >= f - 23;
    EXPECT_EQ(h->At(f).ondas, alive) << f;
  }
  ASSERT_FALSE(impacts.empty());
  std::sort(impacts.begin(), impacts.end());
  // The first impact of the run spawns its first wave in its own frame.
  EXPECT_EQ(spawnFrames.front(), impacts.front());
  for (int k : impacts) {
    bool seen = false;
    for (int f : spawnFrames) seen = seen || (f >= k && f <= k + 7);
    EXPECT_TRUE(seen) << "impact in frame " << k;
  }
}

void EffectsScenario::CheckClockShowsTheMatchTime() {
  const int play = FirstPlayFrame();
  bool cardSeen = false, beforeCards = false;
  for (int f = MatchStart(); f <= h->FramesRun(); ++f) {
    const auto& calls = h->DrawCalls(f);
    auto clock = ClockCalls(calls);
    ASSERT_EQ(clock.size(), 8u) << f;
    EXPECT_EQ(clock[0].x, 344.0f);
    EXPECT_EQ(clock[6].x, 293.0f);
    EXPECT_EQ(clock[7].x, 331.0f);
    EXPECT_EQ(clock[0].scaleX, 0.4f);
    bool card = false;
    for (const auto& c : calls) {
      const std::string s = Short(c.image);
      card = card || s == "ready" || s == "start";
    }
    // The seconds' leading zero takes the blending the card leaves; the others alpha blending.
    if (f < play) {
      EXPECT_EQ(clock[0].blend, card ? platform::LIGHTBLEND : platform::ALPHABLEND) << f;
      cardSeen = cardSeen || card;
      beforeCards = beforeCards || (!card && !cardSeen);
      EXPECT_EQ(h->At(f).segundos, 0);
    }
    EXPECT_EQ(clock[2].blend, platform::ALPHABLEND);
    EXPECT_EQ(clock[4].blend, platform::ALPHABLEND);
  }
  EXPECT_TRUE(cardSeen);
  EXPECT_TRUE(beforeCards);
  // The deadline set at start-up has long passed: the first update counts at once.
  EXPECT_EQ(h->At(play).segundos, 1);
  EXPECT_EQ(Short(ClockCalls(h->DrawCalls(play))[1].image), "uno");
  EXPECT_EQ(Short(ClockCalls(h->DrawCalls(play - 1))[1].image), "cero");
  // Then one second every 61 frames.
  const int secs = h->At(h->FramesRun()).segundos + 60 * h->At(h->FramesRun()).minutos;
  EXPECT_EQ(secs, 1 + (h->FramesRun() - play) / 61);
}

void EffectsScenario::CheckTrailFollowsTheBallAndSplitsAtTheGoal() {
  const int play = FirstPlayFrame();
  for (int f = MatchStart(); f < play; ++f) {
    for (const auto& c : h->DrawCalls(f)) EXPECT_NE(c.image, kTrail) << f;
  }
  for (int f = play; f <= h->FramesRun(); ++f) {
    const auto& calls = h->DrawCalls(f);
    int first = -1, ball = -1;
    for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
      if (calls[i].image == kTrail && first < 0) first = i;
      if (calls[i].image == kBall && ball < 0) ball = i;
    }
    ASSERT_GE(first, 0) << f;
    ASSERT_EQ(ball, first + 20) << f;  // the ball lies over the newest nodes
    const auto& s = h->At(f);
    const int cx = static_cast<int>(static_cast<float>(static_cast<double>(s.bx) + 12));
    const int cy = static_cast<int>(static_cast<float>(static_cast<double>(s.by) + 12));
    EXPECT_EQ(calls[first].x, static_cast<float>(cx)) << f;
    EXPECT_EQ(calls[first].y, static_cast<float>(cy)) << f;
    for (int i = 0; i < 20; ++i) {
      const auto& c = calls[first + i];
      EXPECT_EQ(c.alpha, 0.2f);
      EXPECT_EQ(c.blend, platform::LIGHTBLEND);
      EXPECT_EQ(c.handleX, 17.0f);
      EXPECT_EQ(c.x, static_cast<float>(X(f).tx[i]));
      if (i >= f - play + 1) {
        EXPECT_EQ(c.x, -30.0f) << "still parked: frame " << f << " node " << i;
      }
    }
  }
  // The goal frame records the serve point; the older nodes stay by the goal line, so the trail
  // shows in two pieces that part one node further each frame.
  const auto& goal = X(firstGoal);
  EXPECT_EQ(goal.tx[0], 312);
  EXPECT_EQ(goal.ty[0], 252);
  for (int k = 0; k < 19; ++k) {
    const auto& e = X(firstGoal + k);
    int gaps = 0, at = -1;
    for (int i = 0; i < 19; ++i) {
      if (std::abs(e.tx[i] - e.tx[i + 1]) > 100) ++gaps, at = i;
    }
    EXPECT_EQ(gaps, 1) << "frame goal+" << k;
    EXPECT_EQ(at, k) << "frame goal+" << k;
  }
}

// One run of the whole game serves every check: it is long, so it is made once.
TEST_F(EffectsScenario, IntroAndStarFields) {
  CheckRunReachesAMatchAndItsFirstGoal();
  if (HasFatalFailure()) return;
  CheckIntroShowsTheLogoOverTheStars();
  CheckStarFieldsScrollOnEveryScreen();
}

TEST_F(EffectsScenario, WavesClockAndTrailInTheMatch) {
  CheckRunReachesAMatchAndItsFirstGoal();
  if (HasFatalFailure()) return;
  CheckWavesAtEveryImpact();
  CheckClockShowsTheMatchTime();
  CheckTrailFollowsTheBallAndSplitsAtTheGoal();
}

}  // namespace
