// The option-menu mechanism on the main and match-length menus: repeat deadlines, wrap-around,
// both directions held, the joystick axis, move sounds, confirms and the five match lengths.
#include <gtest/gtest.h>

#include "flow_common.h"

namespace quillon {
namespace {

using namespace flowtest;
using platform::KEY_LEFT;
using platform::KEY_RIGHT;
using platform::KEY_SPACE;
namespace pt = platform::testing;

constexpr const char* kMenuSound = "incbin::sfx/menu.wav";

// Loop frames (from..to) in which the main menu's highlight moved. With a direction held all
// along (`held`), also checks that each frame moved exactly when its clock reading was past the
// deadline, and that a move re-armed it by 250 ms.
std::vector<int> MainMenuMoves(const GameHarness& h, int from, int to, bool held = true) {
  std::vector<int> moves;
  for (int k = from; k <= to; ++k) {
    const auto& before = h.AtLoop(k - 1);
    const auto& now = h.AtLoop(k);
    const int reading = ReadingInLoop(h, k);
    const bool moved = now.menuPausa != before.menuPausa;
    if (held) {
      EXPECT_EQ(moved, before.menuPausa < reading) << "loop " << k;
    }
    if (moved) {
      EXPECT_EQ(now.menuPausa, reading + 250) << "loop " << k;
      moves.push_back(k);
    }
  }
  return moves;
}

std::vector<int> Highlights(const GameHarness& h, const std::vector<int>& frames, bool nivel = false) {
  std::vector<int> out;
  for (int k : frames) out.push_back(nivel ? h.AtLoop(k).nivelOpcion : h.AtLoop(k).menuOpcion);
  return out;
}

std::vector<int> SoundLoops(const GameHarness& h) {
  std::vector<int> out;
  for (const auto& e : GameHarness::Audio("play", kMenuSound)) out.push_back(LoopOfEvent(h, e));
  return out;
}

TEST(FlowMenus, HeldRightWaitsTheCreationDeadlineThenRepeatsAndWraps) {
  GameHarness h;
  h.SkipIntro();
  h.KeyAtLoop(2, KEY_RIGHT, true);
  h.StopAtLoop(80);
  ASSERT_FALSE(h.Run());
  // 200 ms and 250 ms are exactly 12 and 15 frames on this clock, and the test is strict, so
  // the moves come in the 13th frame after the creation and every 16th frame after that.
  const auto moves = MainMenuMoves(h, 2, 80);
  EXPECT_EQ(moves, (std::vector<int>{14, 30, 46, 62, 78}));
  EXPECT_EQ(Highlights(h, moves), (std::vector<int>{2, 3, 1, 2, 3}));
  // One sound per move, each on a fresh self-freeing channel.
  EXPECT_EQ(SoundLoops(h), moves);
  std::vector<int> channels;
  for (const auto& e : GameHarness::Audio("play", kMenuSound)) {
    EXPECT_FALSE(e.allocated);
    channels.push_back(e.channel);
  }
  std::sort(channels.begin(), channels.end());
  EXPECT_EQ(std::unique(channels.begin(), channels.end()), channels.end());
  // The lit picture follows the highlight in the move's own frame.
  EXPECT_TRUE(Drew(h.DrawCallsAtLoop(30), "gfx/exiton.png"));
  EXPECT_TRUE(Drew(h.DrawCallsAtLoop(30), "gfx/forsystem.png"));
  EXPECT_TRUE(Drew(h.DrawCallsAtLoop(14), "gfx/ptwoplayeron.png"));
  EXPECT_TRUE(Drew(h.DrawCallsAtLoop(14), "gfx/for2players.png"));
}

TEST(FlowMenus, LeftWrapsDownAndBothHeldMoveUpOnly) {
  struct Case {
    bool left, right;
    std::vector<int> highlights;
  };
  for (const Case& c : {Case{true, false, {3, 2, 1}}, Case{true, true, {2, 3, 1}}}) {
    SCOPED_TRACE(c.right ? "both" : "left");
    GameHarness h;
    h.SkipIntro();
    if (c.left) h.KeyAtLoop(2, KEY_LEFT, true);
    if (c.right) h.KeyAtLoop(2, KEY_RIGHT, true);
    h.StopAtLoop(50);
    ASSERT_FALSE(h.Run());
    const auto moves = MainMenuMoves(h, 2, 50);
    EXPECT_EQ(moves, (std::vector<int>{14, 30, 46}));
    EXPECT_EQ(Highlights(h, moves), c.highlights);
    EXPECT_EQ(SoundLoops(h).size(), 3u);
  }
}

TEST(FlowMenus, TheAxisCountsOnlyAtExactlyFullDeflection) {
  GameHarness h({}, 1);
  h.SkipIntro();
  h.JoyAxisAtLoop(2, 0, 0, 0.99f);
  h.JoyAxisAtLoop(30, 0, 0, -0.99f);
  h.JoyAxisAtLoop(50, 0, 0, 1.0f);  // like Right
  h.JoyAxisAtLoop(51, 0, 0, 0.0f);
  h.JoyAxisAtLoop(70, 0, 0, -1.0f);  // like Left
  h.JoyAxisAtLoop(71, 0, 0, 0.0f);
  h.StopAtLoop(75);
  ASSERT_FALSE(h.Run());
  const auto moves = MainMenuMoves(h, 2, 75, false);
  EXPECT_EQ(moves, (std::vector<int>{50, 70}));
  EXPECT_EQ(Highlights(h, moves), (std::vector<int>{2, 1}));
}

TEST(FlowMenus, MatchLengthMenuWaits160MsAfterTheSetUpThenStepsThroughItsFiveOptions) {
  GameHarness h;
  h.SkipIntro();
  h.TapAtLoop(2, KEY_SPACE);
  h.KeyAtLoop(3, KEY_RIGHT, true);
  h.StopAtLoop(80);
  ASSERT_FALSE(h.Run());
  const int setUp = ReadingInLoop(h, 2);
  EXPECT_EQ(h.AtLoop(2).nivelPausa, setUp + 160);
  EXPECT_EQ(h.AtLoop(2).menuPausa, setUp + 160);
  EXPECT_EQ(h.AtLoop(2).pausarPausa, setUp + 160);
  EXPECT_EQ(h.AtLoop(3).nivelOpcion, 1);
  std::vector<int> moves;
  for (int k = 3; k <= 80; ++k)
    if (h.AtLoop(k).nivelOpcion != h.AtLoop(k - 1).nivelOpcion) moves.push_back(k);
  // 160 ms is 9.6 frames: the first reading past it comes 10 frames after the set-up.
  EXPECT_EQ(moves, (std::vector<int>{12, 28, 44, 60, 76}));
  EXPECT_EQ(Highlights(h, moves, true), (std::vector<int>{2, 3, 4, 5, 1}));
  EXPECT_EQ(SoundLoops(h), moves);
  const std::vector<std::string> lit = {"gfx/pquinceon.png", "gfx/pveintiunoon.png",
                                        "gfx/pinfinitoon.png", "gfx/backon.png",
                                        "gfx/psieteon.png"};
  for (size_t i = 0; i < moves.size(); ++i)
    EXPECT_EQ(Names(h.DrawCallsAtLoop(moves[i]))[6], lit[i]) << moves[i];
}

TEST(FlowMenus, EachMatchLengthOptionDoesItsAction) {
  struct Case {
    int option;
    int tantos;
    int seleccion;
  };
  const Case cases[] = {{1, 7, SeleccionJuego},
                        {2, 15, SeleccionJuego},
                        {3, 21, SeleccionJuego},
                        {4, kUnlimitedTarget, SeleccionJuego},
                        {5, 7, SeleccionMenuPrincipal}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    GameHarness h;
    h.SkipIntro();
    h.TapAtLoop(2, KEY_SPACE);
    for (int i = 1; i < c.option; ++i) h.TapAtLoop(20 * i, KEY_RIGHT);
    h.TapAtLoop(100, KEY_SPACE);
    h.StopAtLoop(101);
    ASSERT_FALSE(h.Run());
    EXPECT_EQ(h.AtLoop(99).nivelOpcion, c.option);
    EXPECT_EQ(h.AtLoop(99).seleccion, SeleccionMenuNivel);
    EXPECT_EQ(h.AtLoop(100).seleccion, c.seleccion);
    EXPECT_EQ(h.AtLoop(100).Tantos, c.tantos);
    // Only the main menu's confirm plays a sound.
    EXPECT_EQ(GameHarness::Audio("play", "incbin::sfx/enter.wav").size(), 1u);
    if (c.seleccion == SeleccionMenuPrincipal) {
      EXPECT_EQ(h.AtLoop(101).menuOpcion, 1);
      EXPECT_EQ(Names(h.DrawCallsAtLoop(101)).front(), "gfx/poneplayeroff.png");
    } else {
      EXPECT_EQ(Names(h.DrawCallsAtLoop(101)).front(), "gfx2/brantomex.png");
    }
  }
}

TEST(FlowMenus, AMoveAndAConfirmInOneFrameConfirmTheNewOption) {
  GameHarness h;
  h.SkipIntro();
  h.TapAtLoop(2, KEY_SPACE);
  h.TapAtLoop(30, KEY_RIGHT);
  h.TapAtLoop(30, KEY_SPACE);
  h.StopAtLoop(31);
  ASSERT_FALSE(h.Run());
  EXPECT_EQ(h.AtLoop(30).nivelOpcion, OpcionNivelQuince);
  EXPECT_EQ(h.AtLoop(30).Tantos, 15);
  EXPECT_TRUE(Drew(h.DrawCallsAtLoop(30), "gfx/pquinceon.png"));
}

TEST(FlowMenus, ConfirmingTwoPlayersLeavesTwoAndAMatchReturnsToOptionOne) {
  GameHarness h;
  h.SkipIntro();
  h.TapAtLoop(20, KEY_RIGHT);
  h.TapAtLoop(25, KEY_SPACE);
  h.TapAtLoop(40, KEY_LEFT);  // match-length menu: to Back To Menu
  h.TapAtLoop(45, KEY_SPACE);
  h.StopAtLoop(47);
  ASSERT_FALSE(h.Run());
  EXPECT_EQ(h.AtLoop(25).Nplayers, 2);
  EXPECT_EQ(h.AtLoop(25).menuOpcion, 1);  // the set-up's reset
  EXPECT_EQ(h.AtLoop(45).seleccion, SeleccionMenuPrincipal);
  EXPECT_EQ(h.AtLoop(46).Nplayers, 2);
  EXPECT_TRUE(Drew(h.DrawCallsAtLoop(46), "gfx/poneplayeron.png"));
  const auto enter = GameHarness::Audio("play", "incbin::sfx/enter.wav");
  ASSERT_EQ(enter.size(), 1u);
  EXPECT_FALSE(enter[0].allocated);
  EXPECT_EQ(LoopOfEvent(h, enter[0]), 25);
}

}  // namespace
}  // namespace quillon
