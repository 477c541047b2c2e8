// The match frame: its fixed order, what the pause and play flags let run, the pause menu, the
// abandon frame, the unlimited match and the winner screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "flow_common.h"

namespace quillon {
namespace {

using namespace flowtest;
using platform::KEY_ESCAPE;
using platform::KEY_LEFT;
using platform::KEY_RIGHT;
using platform::KEY_SPACE;
using platform::KEY_UP;
namespace pt = platform::testing;

constexpr const char* kBall = "gfx2/superpelota.png";
constexpr const char* kTrail = "gfx2/energiaesfera2.png";
constexpr const char* kPauseBack = "gfx/back.png";
constexpr const char* kColon = "gfx2/puntos.png";

// One match through all four combinations of the two flags:
//   match frames 1..99     unpaused, play held back (READY / START running)
//   100..251               paused; play is released under the pause (frame 214)
//   252..                  unpaused play
// The run is shared by the suite's tests.
struct FlowMatchRun : ::testing::Test {
  static inline std::unique_ptr<GameHarness> run;
  static inline int m1 = 0;
  const GameHarness& h = *run;
  static int M(int i) { return m1 + i - 1; }  // loop frame of match frame i

  static void SetUpTestSuite() {
    run = std::make_unique<GameHarness>();
    GameHarness& h = *run;
    h.SkipIntro();
    m1 = StartMatchAt(h, 2);
    h.KeyAtLoop(M(10), KEY_UP, true);
    h.KeyAtLoop(M(20), KEY_UP, false);
    h.TapAtLoop(M(100), KEY_ESCAPE);
    h.KeyAtLoop(M(110), KEY_UP, true);
    h.KeyAtLoop(M(240), KEY_UP, false);
    h.TapAtLoop(M(245), KEY_RIGHT);  // to Continue Game
    h.TapAtLoop(M(251), KEY_SPACE);
    h.KeyAtLoop(M(256), KEY_UP, true);
    h.KeyAtLoop(M(262), KEY_UP, false);
    h.StopAtLoop(M(270));
    h.Run();
  }
  static void TearDownTestSuite() { run.reset(); }
  void SetUp() override { ASSERT_EQ(h.FramesRun(), h.AbsOfLoop(M(270))); }
};

TEST_F(FlowMatchRun, HeldBackUnpausedMovesOnlyThePaddles) {
  for (int i = 2; i < 100; ++i) {
    SCOPED_TRACE(i);
    const auto& s = h.AtLoop(M(i));
    ASSERT_EQ(s.empezar, 0);
    ASSERT_EQ(s.pausarjuego, 0);
    EXPECT_FLOAT_EQ(s.bx, 300);
    EXPECT_FLOAT_EQ(s.by, 240);
    EXPECT_EQ(s.segundos, 0);
    const auto& calls = h.DrawCallsAtLoop(M(i));
    EXPECT_FALSE(Drew(calls, kBall));
    EXPECT_FALSE(Drew(calls, kTrail));
    EXPECT_FALSE(Drew(calls, kPauseBack));
  }
  EXPECT_LT(h.AtLoop(M(19)).r1y, h.AtLoop(M(9)).r1y);
}

TEST_F(FlowMatchRun, PausedHeldBackAndPausedReleasedMoveNothing) {
  const auto& atPause = h.AtLoop(M(100));
  EXPECT_EQ(atPause.pausarjuego, 1);
  for (int i = 100; i <= 250; ++i) {
    SCOPED_TRACE(i);
    const auto& s = h.AtLoop(M(i));
    ASSERT_EQ(s.pausarjuego, 1);
    EXPECT_FLOAT_EQ(s.r1y, atPause.r1y);
    EXPECT_FLOAT_EQ(s.r2y, atPause.r2y);
    EXPECT_FLOAT_EQ(s.bx, 300);
    EXPECT_EQ(s.segundos, 0);
    const auto& calls = h.DrawCallsAtLoop(M(i));
    EXPECT_TRUE(Drew(calls, kPauseBack));
    // Ball and trail show once play is released, even while paused (released during the
    // drawing of a frame, they show from the next).
    const bool released = h.AtLoop(M(i - 1)).empezar != 0;
    EXPECT_EQ(Drew(calls, kBall), released);
    EXPECT_EQ(Drew(calls, kTrail), released);
  }
  // The sequence went on under the pause and released play in it (214 on this clock).
  EXPECT_EQ(h.AtLoop(M(213)).empezar, 0);
  EXPECT_EQ(h.AtLoop(M(214)).empezar, 1);
}

TEST_F(FlowMatchRun, UnpausedPlayMovesBallTrailClockAndPaddles) {
  EXPECT_EQ(h.AtLoop(M(251)).pausarjuego, 0);  // continue confirmed
  EXPECT_FLOAT_EQ(h.AtLoop(M(251)).bx, 300);
  // The clock had not been asked for a while: its first call counts one second at once.
  EXPECT_EQ(h.AtLoop(M(251)).segundos, 0);
  EXPECT_EQ(h.AtLoop(M(252)).segundos, 1);
  EXPECT_FLOAT_EQ(h.AtLoop(M(252)).bx, 296);
  EXPECT_LT(h.AtLoop(M(261)).r1y, h.AtLoop(M(255)).r1y);
  for (int i = 252; i <= 270; ++i) {
    const auto& calls = h.DrawCallsAtLoop(M(i));
    EXPECT_TRUE(Drew(calls, kBall)) << i;
    EXPECT_TRUE(Drew(calls, kTrail)) << i;
    EXPECT_FALSE(Drew(calls, kPauseBack)) << i;
  }
}

TEST_F(FlowMatchRun, MatchFrameDrawsInItsFixedOrder) {
  const auto names = Names(h.DrawCallsAtLoop(M(260)));
  const std::vector<std::string> order = {
      "gfx2/brantomex.png", "gfx2/ledplayer1.png", "gfx2/ledcomputer.png", "gfx2/campo.png",
      "gfx2/glowcampo.png", "gfx2/raqueta1.png",   "gfx2/raqueta2.png",    kTrail,
      kBall,                kColon};
  int at = -1;
  for (const auto& n : order) {
    const int i = IndexOf(names, n, at + 1);
    ASSERT_GT(i, at) << n;
    at = i;
  }
  // The score digits lie between the field and the paddles.
  const int field = IndexOf(names, "gfx2/glowcampo.png");
  const int paddle = IndexOf(names, "gfx2/raqueta1.png");
  EXPECT_GE(paddle - field, 3);  // second glow, then at least one digit per side
  // A paused frame puts the pause menu last, over the clock.
  const auto paused = Names(h.DrawCallsAtLoop(M(150)));
  EXPECT_LT(IndexOf(paused, kColon), IndexOf(paused, kPauseBack));
  EXPECT_EQ(paused.back(), "gfx/backon.png");
  // The first star draw opens every match frame.
  EXPECT_EQ(h.DrawCallsAtLoop(M(260)).front().image, kStar);
}

TEST_F(FlowMatchRun, PauseMenuDrawsWithTheClocksState) {
  for (int i : {150, 230}) {  // before the first card, and in the START card's hold
    for (const auto& c : h.DrawCallsAtLoop(M(i))) {
      if (c.image != "incbin::gfx/back.png" && c.image != "incbin::gfx/continueoff.png") continue;
      EXPECT_EQ(c.blend, platform::ALPHABLEND) << i;
      EXPECT_FLOAT_EQ(c.scaleX, 1) << i;
      EXPECT_FLOAT_EQ(c.scaleY, 1) << i;
    }
  }
  const auto* back = First(h.DrawCallsAtLoop(M(150)), kPauseBack);
  const auto* cont = First(h.DrawCallsAtLoop(M(150)), "gfx/continueoff.png");
  ASSERT_TRUE(back && cont);
  EXPECT_FLOAT_EQ(back->x, 64);
  EXPECT_FLOAT_EQ(back->y, 240);
  EXPECT_FLOAT_EQ(cont->x, 384);
  EXPECT_FLOAT_EQ(cont->y, 240);
}

// ---- Pause menu and the abandon frame

TEST(FlowMatchPause, BackAbandonsAfterOneMorePausedFrameWithTheClockAtZero) {
  GameHarness h;
  h.SkipIntro();
  const int m1 = StartMatchAt(h, 2);
  auto M = [&](int i) { return m1 + i - 1; };
  h.TapAtLoop(M(300), KEY_ESCAPE);
  h.TapAtLoop(M(302), KEY_SPACE);  // Back To Menu is lit at the first pause
  h.StopAtLoop(M(306));
  ASSERT_FALSE(h.Run());

  EXPECT_EQ(h.AtLoop(M(300)).pausarOpcion, OpcionPausaVolver);
  EXPECT_GE(h.AtLoop(M(301)).segundos, 1);
  EXPECT_EQ(h.AtLoop(M(302)).abandono, 1);
  EXPECT_EQ(h.AtLoop(M(302)).seleccion, SeleccionJuego);
  // The abandon frame: still a paused match frame, the clock already back to 0:00:00.
  const auto& gone = h.AtLoop(M(303));
  EXPECT_EQ(gone.seleccion, SeleccionMenuPrincipal);
  EXPECT_EQ(gone.segundos, 0);
  EXPECT_EQ(gone.minutos, 0);
  EXPECT_EQ(gone.milise, ReadingInLoop(h, M(303)) + 1000);
  EXPECT_FLOAT_EQ(gone.bx, h.AtLoop(M(302)).bx);
  const auto names = Names(h.DrawCallsAtLoop(M(303)));
  EXPECT_NE(IndexOf(names, "gfx2/campo.png"), -1);
  EXPECT_NE(IndexOf(names, kPauseBack), -1);
  EXPECT_EQ(names.back(), "gfx/backon.png");
  // The main menu from the frame after; both flags stay up there.
  EXPECT_EQ(Names(h.DrawCallsAtLoop(M(304))).front(), "gfx/poneplayeroff.png");
  EXPECT_EQ(h.AtLoop(M(305)).pausarjuego, 1);
  EXPECT_EQ(h.AtLoop(M(305)).abandono, 1);
}

// A burst requested just before a pause goes on spawning its waves under the pause menu.
TEST(FlowMatchPause, APendingBurstSpawnsItsWavesWhilePaused) {
  GameHarness h;
  h.SkipIntro();
  StartMatchAt(h, 2);
  int impact = 0;  // the frame of the first wave request
  h.OnFrame([&](GameHarness& hh, int frame) {
    if (impact == 0 && hh.game().twaveF.lanzando != 0) {
      impact = frame;
      pt::KeyEvent(KEY_ESCAPE, true);  // the pause opens in the next frame
    } else if (impact != 0 && frame == impact + 1) {
      pt::KeyEvent(KEY_ESCAPE, false);
    }
  });
  h.StopWhen([&](GameHarness&, int frame) { return impact != 0 && frame >= impact + 30; });
  h.maxFrames = 3000;
  h.Run();
  ASSERT_NE(impact, 0);
  EXPECT_EQ(h.At(impact).pausarjuego, 0);
  EXPECT_EQ(h.At(impact).ondas, 1);  // the first wave spawns in the impact frame
  int most = 0;
  for (int f = impact + 1; f <= impact + 30; ++f) {
    ASSERT_EQ(h.At(f).pausarjuego, 1) << f;
    most = std::max(most, h.At(f).ondas);
  }
  EXPECT_EQ(most, 3);
  EXPECT_EQ(h.At(impact + 30).lanzando, 0);  // the burst ran out under the pause
}

TEST(FlowMatchPause, ContinueResumesAndTheNextPauseOpensOnContinue) {
  GameHarness h;
  h.SkipIntro();
  const int m1 = StartMatchAt(h, 2);
  auto M = [&](int i) { return m1 + i - 1; };
  h.TapAtLoop(M(230), KEY_ESCAPE);
  h.TapAtLoop(M(232), KEY_LEFT);  // either arrow toggles
  h.TapAtLoop(M(234), KEY_SPACE);
  h.TapAtLoop(M(240), KEY_ESCAPE);
  h.TapAtLoop(M(241), KEY_ESCAPE);  // Escape during a pause changes nothing
  h.StopAtLoop(M(244));
  ASSERT_FALSE(h.Run());

  EXPECT_EQ(h.AtLoop(M(232)).pausarOpcion, OpcionPausaContinuar);
  EXPECT_EQ(h.AtLoop(M(234)).pausarjuego, 0);
  EXPECT_EQ(h.AtLoop(M(234)).abandono, 0);
  EXPECT_FALSE(Drew(h.DrawCallsAtLoop(M(235)), kPauseBack));
  EXPECT_NE(h.AtLoop(M(236)).bx, h.AtLoop(M(235)).bx);  // play resumed
  const auto& again = h.AtLoop(M(240));
  EXPECT_EQ(again.pausarjuego, 1);
  EXPECT_EQ(again.pausarOpcion, OpcionPausaContinuar);
  EXPECT_EQ(Names(h.DrawCallsAtLoop(M(240))).back(), "gfx/continue.png");
  EXPECT_EQ(h.AtLoop(M(243)).pausarjuego, 1);
  EXPECT_EQ(h.AtLoop(M(243)).seleccion, SeleccionJuego);
}

TEST(FlowMatchPause, EachDirectionTogglesOncePerRepeatAndNearFullAxisDoesNothing) {
  GameHarness h({}, 1);
  h.SkipIntro();
  const int m1 = StartMatchAt(h, 2);
  auto M = [&](int i) { return m1 + i - 1; };
  h.TapAtLoop(M(20), KEY_ESCAPE);
  // Axis at 0.99 through 20..40: nothing.
  h.JoyAxisAtLoop(M(20), 0, 0, 0.99f);
  h.JoyAxisAtLoop(M(40), 0, 0, -1.0f);  // a toggle
  h.JoyAxisAtLoop(M(41), 0, 0, 0.0f);
  h.JoyAxisAtLoop(M(60), 0, 0, 1.0f);  // a toggle
  h.JoyAxisAtLoop(M(61), 0, 0, 0.0f);
  h.TapAtLoop(M(80), KEY_RIGHT);
  // Both arrows held from 100: one toggle per repeat period.
  h.KeyAtLoop(M(100), KEY_LEFT, true);
  h.KeyAtLoop(M(100), KEY_RIGHT, true);
  h.KeyAtLoop(M(150), KEY_LEFT, false);
  h.KeyAtLoop(M(150), KEY_RIGHT, false);
  h.StopAtLoop(M(152));
  ASSERT_FALSE(h.Run());

  for (int i = 20; i < 40; ++i) EXPECT_EQ(h.AtLoop(M(i)).pausarOpcion, 1) << i;
  EXPECT_EQ(h.AtLoop(M(40)).pausarOpcion, 2);
  EXPECT_EQ(h.AtLoop(M(60)).pausarOpcion, 1);
  EXPECT_EQ(h.AtLoop(M(80)).pausarOpcion, 2);
  std::vector<int> toggles;
  for (int i = 100; i < 150; ++i)
    if (h.AtLoop(M(i)).pausarOpcion != h.AtLoop(M(i - 1)).pausarOpcion) toggles.push_back(i);
  // 250 ms is exactly 15 frames on this clock; the strict test moves in the 16th.
  EXPECT_EQ(toggles, (std::vector<int>{100, 116, 132, 148}));
  const auto sounds = GameHarness::Audio("play", "incbin::sfx/menu.wav");
  int inPause = 0;
  for (const auto& e : sounds)
    if (LoopOfEvent(h, e) >= M(20)) ++inPause;
  EXPECT_EQ(inPause, 3 + 4);
}

// ---- The unlimited match

TEST(FlowMatch, UnlimitedTargetIsNeverEqualledAndOnlyTheBackOptionEndsIt) {
  GameHarness h;
  h.SkipIntro();
  h.TapAtLoop(2, KEY_SPACE);
  // Left twice from 7 points: Back To Menu, then unlimited.
  h.OnFrame([](GameHarness& hh, int) {
    Quillon& g = hh.game();
    if (g.seleccion != SeleccionMenuNivel || !g.Minivel) return;
    pt::KeyEvent(KEY_LEFT, g.Minivel->opcion != OpcionNivelInfinito);
  });
  int confirmAt = 0;
  h.OnFrame([&](GameHarness& hh, int n) {
    Quillon& g = hh.game();
    if (!confirmAt && g.seleccion == SeleccionMenuNivel && g.Minivel->opcion == OpcionNivelInfinito) {
      confirmAt = hh.LoopOf(n) + 2;
      hh.TapAtLoop(confirmAt, KEY_SPACE);
    }
  });
  // Scores far beyond every fixed target, set during the match.
  h.OnFrame([&](GameHarness& hh, int n) {
    Quillon& g = hh.game();
    if (!confirmAt || hh.LoopOf(n) < confirmAt + 10 || g.seleccion != SeleccionJuego) return;
    g.ScorePlayer1 = std::min(g.ScorePlayer1 + 1, 99);
    g.ScorePlayer2 = std::min(g.ScorePlayer2 + 1, 99);
  });
  h.StopWhen([&](GameHarness& hh, int n) { return confirmAt && hh.LoopOf(n) >= confirmAt + 130; });
  ASSERT_FALSE(h.Run());
  ASSERT_NE(confirmAt, 0);
  EXPECT_EQ(h.AtLoop(confirmAt).Tantos, kUnlimitedTarget);
  for (int k = confirmAt + 1; k <= confirmAt + 130; ++k)
    ASSERT_EQ(h.AtLoop(k).seleccion, SeleccionJuego) << k;
  EXPECT_EQ(h.AtLoop(confirmAt + 130).ScorePlayer1, 99);
}

// ---- The winner screen

TEST(FlowMatchWinner, WinnerScreenUpdatesOnlyTheStarsAndSpaceLeavesIt) {
  GameHarness h;
  h.SkipIntro();
  const int m1 = StartMatchAt(h, 2);
  auto M = [&](int i) { return m1 + i - 1; };
  h.InHookAtLoop(M(260), [&] { h.game().ScorePlayer1 = 7; });
  std::vector<float> starY;
  h.OnFrame([&](GameHarness& hh, int) {
    starY.push_back(hh.game().estrellasM.listaestrellas->First()->posy);
  });
  h.TapAtLoop(M(300), KEY_SPACE);
  h.StopAtLoop(M(302));
  ASSERT_FALSE(h.Run());

  // The frame after the winning point is still a full match frame.
  EXPECT_EQ(h.AtLoop(M(261)).seleccion, SeleccionGanador);
  EXPECT_NE(h.AtLoop(M(261)).bx, h.AtLoop(M(260)).bx);
  EXPECT_TRUE(Drew(h.DrawCallsAtLoop(M(261)), kBall));

  const auto& first = h.AtLoop(M(262));
  for (int i = 262; i < 300; ++i) {
    SCOPED_TRACE(i);
    const auto& s = h.AtLoop(M(i));
    EXPECT_FLOAT_EQ(s.bx, first.bx);
    EXPECT_FLOAT_EQ(s.by, first.by);
    EXPECT_FLOAT_EQ(s.r1y, first.r1y);
    EXPECT_FLOAT_EQ(s.r2y, first.r2y);
    EXPECT_EQ(s.segundos, h.AtLoop(M(261)).segundos);
    EXPECT_EQ(s.ondas, first.ondas);
    EXPECT_EQ(s.ReadyEstado, first.ReadyEstado);
    const auto& calls = h.DrawCallsAtLoop(M(i));
    EXPECT_FALSE(Drew(calls, kBall));
    EXPECT_FALSE(Drew(calls, kTrail));
    EXPECT_FALSE(Drew(calls, "gfx2/ondaazul.png"));
    EXPECT_FALSE(Drew(calls, "gfx2/ondaroja.png"));
    EXPECT_FALSE(Drew(calls, "gfx2/ondamorada.png"));
  }
  // The stars scroll upward (the first star of the first layer, 2 pixels a frame).
  const int a = h.AbsOfLoop(M(270)), b = h.AbsOfLoop(M(271));
  EXPECT_FLOAT_EQ(starY[b - 1], starY[a - 1] - 2);

  const auto names = Names(h.DrawCallsAtLoop(M(280)));
  EXPECT_EQ(h.DrawCallsAtLoop(M(280)).front().image, kStar);
  EXPECT_EQ(names.front(), "gfx2/brantomex.png");
  EXPECT_LT(IndexOf(names, "gfx2/glowcampo.png"), IndexOf(names, "gfx2/raqueta1.png"));
  EXPECT_LT(IndexOf(names, "gfx2/raqueta2.png"), IndexOf(names, kColon));
  EXPECT_EQ(names.back(), "gfx2/youwinr.png");
  // The left side won.
  EXPECT_EQ(h.DrawCallsAtLoop(M(280)).back(),
            (DrawCall{"incbin::gfx2/youwinr.png", 0, 70, 200, 0, 0, 1, 1, platform::ALPHABLEND, 1}));

  // Space: the clock back to zero, the main menu from the next frame, option 1 lit.
  const auto& leave = h.AtLoop(M(300));
  EXPECT_EQ(leave.seleccion, SeleccionMenuPrincipal);
  EXPECT_EQ(leave.segundos, 0);
  EXPECT_EQ(leave.milise, ReadingInLoop(h, M(300)) + 1000);
  EXPECT_EQ(Names(h.DrawCallsAtLoop(M(300))).back(), "gfx2/youwinr.png");
  EXPECT_EQ(Names(h.DrawCallsAtLoop(M(301))).front(), "gfx/poneplayeroff.png");
  EXPECT_EQ(h.AtLoop(M(301)).menuOpcion, 1);
  EXPECT_EQ(h.AtLoop(M(301)).ScorePlayer1, 7);  // nothing else is reset
}

TEST(FlowMatch, TwoPlayersShowTheSecondPlayersLabel) {
  GameHarness h;
  h.SkipIntro();
  h.TapAtLoop(20, KEY_RIGHT);
  const int m1 = StartMatchAt(h, 22);
  h.StopAtLoop(m1);
  ASSERT_FALSE(h.Run());
  EXPECT_EQ(h.AtLoop(21).menuOpcion, OpcionMenuDosJugadores);
  EXPECT_EQ(h.AtLoop(22).Nplayers, 2);
  const auto names = Names(h.DrawCallsAtLoop(m1));
  EXPECT_NE(IndexOf(names, "gfx2/ledplayer2.png"), -1);
  EXPECT_EQ(IndexOf(names, "gfx2/ledcomputer.png"), -1);
}

}  // namespace
}  // namespace quillon
