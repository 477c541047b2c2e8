// Whole matches headless: a released ball meeting the left paddle, a one-player match against the
// computer and a two-player match, each played by scripted paddles to the winner screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "support/game_harness.h"

namespace {

using quillon::testing::GameHarness;
namespace pt = platform::testing;

constexpr const char* kPlaque = "incbin::gfx2/youwinr.png";

// What the snapshots leave out, taken in the frame hook.
struct BallRecord {
  int loop = 0;
  float bx = 0, by = 0, sx = 0, sy = 0, azarx = 0;
  int acambiar = 0;
  float px = 0, py = 0, pc = 0;
};

void Record(GameHarness& h, std::vector<BallRecord>& out) {
  h.OnFrame([&out](GameHarness& h, int frame) {
    const quillon::Quillon& g = h.game();
    if (!g.pelota) return;
    out.push_back({h.LoopOf(frame), g.pelota->bx, g.pelota->by, g.pelota->sx, g.pelota->sy,
                   g.pelota->azarx, g.mdireccion.acambiar, g.twaveF.PelotazoX,
                   g.twaveF.PelotazoY, g.twaveF.PelotazoC});
  });
}

// Confirms the highlighted main-menu option in loop frame k and 7 points in frame k + 1: the
// match starts in loop frame k + 2.
int StartMatch(GameHarness& h, int k) {
  h.TapAtLoop(k, platform::KEY_SPACE);
  h.TapAtLoop(k + 1, platform::KEY_SPACE);
  return k + 2;
}

// A player that steers the paddle's middle toward the ball's middle, holding its keys for the
// next frame. `reach` limits how far from its own side it starts to follow the ball; after
// `returns` contact frames of its own paddle it gives up and steers away from the ball.
struct Tracker {
  bool leftSide;
  int downKey, upKey;
  float reach;
  int returns;
  int held = 0;  // +1 down, -1 up, 0 none
  int made = 0, lastDir = -1;

  void Step(const quillon::Quillon& g) {
    const quillon::Tball& ball = *g.pelota;
    // dirframe turns +1 at a left contact and -1 at a right one.
    if (ball.dirframe != lastDir && ball.dirframe == (leftSide ? 1 : -1)) ++made;
    lastDir = ball.dirframe;

    const float paddleY = leftSide ? g.raqueta1->y : g.raqueta2->y;
    const float distance = leftSide ? ball.bx : 640 - ball.bx;
    int want = 0;
    if (g.seleccion == quillon::SeleccionJuego && g.empezar && distance < reach) {
      const float target = ball.by + 12 - 32;
      if (made >= returns)
        want = target > 200 ? -1 : 1;
      else if (paddleY < target - 6)
        want = 1;
      else if (paddleY > target + 6)
        want = -1;
    }
    if (want == held) return;
    pt::KeyEvent(downKey, want == 1);
    pt::KeyEvent(upKey, want == -1);
    held = want;
  }
};

TEST(MatchPlay, ReleasedBallTravelsFromTheCentreAndMeetsTheLeftPaddle) {
  GameHarness h;
  h.SkipIntro();
  const int start = StartMatch(h, 3);
  // Five frames of Down during READY / START put the left paddle at 300, on the ball's way.
  h.KeyAtLoop(start + 10, platform::KEY_DOWN, true);
  h.KeyAtLoop(start + 15, platform::KEY_DOWN, false);
  std::vector<BallRecord> rec;
  Record(h, rec);
  h.StopWhen([&rec](GameHarness&, int) { return !rec.empty() && rec.back().acambiar > 0; });
  h.Run();
  ASSERT_GT(h.LoopStart(), 0);
  EXPECT_EQ(h.AtLoop(start + 20).r1y, 300);

  // The first update moves the ball from (300, 240) by exactly (-4, +4): no drift yet.
  size_t first = 0;
  while (first < rec.size() && rec[first].bx == 300 && rec[first].by == 240) ++first;
  ASSERT_LT(first + 64, rec.size());
  float by = 240, sy = 4;
  for (int k = 1; k <= 64; ++k) {
    const BallRecord& r = rec[first + k - 1];
    by += sy;
    if (by > 420) {  // the bottom wall, in the 46th frame
      sy = -sy;
      by -= 4;
    }
    ASSERT_EQ(r.bx, 300 - 4 * k) << k;
    ASSERT_EQ(r.by, by) << k;
    ASSERT_EQ(r.sy, sy) << k;
    ASSERT_EQ(r.acambiar, 0) << k;
  }
  // The 65th update brings cell 0 onto the paddle's face at (40, 344), in its lower zone.
  const BallRecord& hit = rec[first + 64];
  EXPECT_EQ(hit.acambiar, 1);
  EXPECT_EQ(hit.bx, 44);
  EXPECT_EQ(hit.by, 344);
  EXPECT_EQ(hit.sx, 4.019999980926513671875f);
  EXPECT_EQ(hit.sy, 4.019999980926513671875f);
  EXPECT_GT(hit.azarx, 0);
  EXPECT_EQ(hit.px, 44);
  EXPECT_EQ(hit.py, 356);
  EXPECT_EQ(hit.pc, 2);

  const auto& g = h.game();
  const auto pings = GameHarness::Audio("play", platform::SoundName(g.sonido.ping));
  ASSERT_EQ(pings.size(), 1u);
  EXPECT_EQ(h.LoopOf(GameHarness::FrameOf(pings[0])), hit.loop);
  const auto walls = GameHarness::Audio("play", platform::SoundName(g.sonido.rebote));
  ASSERT_EQ(walls.size(), 1u);
  EXPECT_EQ(h.LoopOf(GameHarness::FrameOf(walls[0])), rec[first + 45].loop);
  // The contact frame draws the ball where the update left it.
  bool drawn = false;
  for (const auto& c : h.DrawCallsAtLoop(hit.loop))
    if (c.image == platform::ImageName(g.superpelota)) drawn = c.x == 44 && c.y == 344;
  EXPECT_TRUE(drawn);
}

// Checks a finished match: one point at a time, one goal sound per point, the switch to the
// winner screen two frames after the winning goal and the plaque on the winner's half.
void ExpectMatchEndedOnTheWinnerScreen(GameHarness& h, int matchStart) {
  const quillon::Quillon& g = h.game();
  const int p1 = g.ScorePlayer1, p2 = g.ScorePlayer2;
  ASSERT_TRUE((p1 == 7) != (p2 == 7)) << p1 << ":" << p2;
  ASSERT_EQ(g.seleccion, quillon::SeleccionGanador);

  int winningGoal = 0;
  for (int k = matchStart + 1; k <= h.LoopOf(h.FramesRun()); ++k) {
    const auto& a = h.AtLoop(k - 1);
    const auto& b = h.AtLoop(k);
    ASSERT_LE(b.ScorePlayer1 - a.ScorePlayer1 + b.ScorePlayer2 - a.ScorePlayer2, 1) << k;
    ASSERT_GE(b.ScorePlayer1, a.ScorePlayer1);
    ASSERT_GE(b.ScorePlayer2, a.ScorePlayer2);
    if (!winningGoal && (b.ScorePlayer1 == 7 || b.ScorePlayer2 == 7)) winningGoal = k;
  }
  ASSERT_GT(winningGoal, 0);
  EXPECT_EQ(h.AtLoop(winningGoal).seleccion, quillon::SeleccionJuego);
  EXPECT_EQ(h.AtLoop(winningGoal + 1).seleccion, quillon::SeleccionGanador);
  const auto gols = GameHarness::Audio("play", platform::SoundName(g.sonido.gol));
  EXPECT_EQ(static_cast<int>(gols.size()), p1 + p2);

  const auto plaques = quillon::testing::CallsOf(h.DrawCallsAtLoop(winningGoal + 2), kPlaque);
  ASSERT_EQ(plaques.size(), 1u);
  EXPECT_EQ(plaques[0].x, p1 > p2 ? 70 : 400);
  EXPECT_EQ(plaques[0].y, 200);
  EXPECT_TRUE(quillon::testing::CallsOf(h.DrawCallsAtLoop(winningGoal + 1), kPlaque).empty());
}

// Every move of a paddle during the match is one step of `step`, or a step cut by the clamp.
void ExpectSteps(const GameHarness& h, int from, int to, bool left, float step) {
  int moves = 0;
  for (int k = from + 1; k <= to; ++k) {
    const float a = left ? h.AtLoop(k - 1).r1y : h.AtLoop(k - 1).r2y;
    const float b = left ? h.AtLoop(k).r1y : h.AtLoop(k).r2y;
    if (a == b) continue;
    ++moves;
    const bool clamped = b == 40 || b == 373;
    EXPECT_TRUE(std::fabs(b - a) == step || (clamped && std::fabs(b - a) < step))
        << (left ? "left " : "right ") << a << " -> " << b << " at loop " << k;
  }
  EXPECT_GT(moves, 10);
}

TEST(MatchPlay, OnePlayerMatchAgainstTheComputerToSevenPoints) {
  GameHarness h;
  h.maxFrames = 60000;
  h.SkipIntro();
  const int start = StartMatch(h, 3);
  // The player returns a few balls, then lets the computer score.
  Tracker player{true, platform::KEY_DOWN, platform::KEY_UP, 200, 4};
  h.OnFrame([&player](GameHarness& h, int) {
    if (h.game().pelota) player.Step(h.game());
  });
  int winnerFrames = 0;
  h.StopWhen([&winnerFrames](GameHarness& h, int) {
    return h.game().seleccion == quillon::SeleccionGanador && ++winnerFrames == 3;
  });
  h.Run();
  ASSERT_EQ(winnerFrames, 3) << "the match did not end";
  EXPECT_EQ(h.game().Nplayers, 1);
  EXPECT_EQ(h.game().ScorePlayer2, 7);  // the computer wins: its plaque stands on the right
  ExpectMatchEndedOnTheWinnerScreen(h, start);
  const int end = h.LoopOf(h.FramesRun()) - 3;
  ExpectSteps(h, start, end, true, 12);
  ExpectSteps(h, start, end, false, 7);  // the computer's steps
  EXPECT_GT(h.game().mdireccion.acambiar, 0);
  EXPECT_FALSE(GameHarness::Audio("play", platform::SoundName(h.game().sonido.pong)).empty());
}

TEST(MatchPlay, TwoPlayerMatchToSevenPoints) {
  GameHarness h;
  h.maxFrames = 60000;
  h.SkipIntro();
  // Right arrow to the two-player option once the menu's first 200 ms have passed.
  h.TapAtLoop(20, platform::KEY_RIGHT);
  const int start = StartMatch(h, 24);
  // Player 1 on A / Q plays every ball; player 2 on the arrows returns a few, then gives up.
  Tracker one{true, platform::KEY_A, platform::KEY_Q, 320, 1000000};
  Tracker two{false, platform::KEY_DOWN, platform::KEY_UP, 200, 4};
  h.OnFrame([&](GameHarness& h, int) {
    if (!h.game().pelota) return;
    one.Step(h.game());
    two.Step(h.game());
  });
  int winnerFrames = 0;
  h.StopWhen([&winnerFrames](GameHarness& h, int) {
    return h.game().seleccion == quillon::SeleccionGanador && ++winnerFrames == 3;
  });
  h.Run();
  ASSERT_EQ(winnerFrames, 3) << "the match did not end";
  EXPECT_EQ(h.game().Nplayers, 2);
  EXPECT_EQ(h.game().ScorePlayer1, 7);  // player 1 wins: the plaque stands on the left
  ExpectMatchEndedOnTheWinnerScreen(h, start);
  const int end = h.LoopOf(h.FramesRun()) - 3;
  ExpectSteps(h, start, end, true, 12);
  ExpectSteps(h, start, end, false, 12);  // player 2's steps, not the computer's
}

}  // namespace
