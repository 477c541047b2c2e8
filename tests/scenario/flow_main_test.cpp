// The main program: display, intro, objects, the four screens and their orders, the exit wait,
// and presses that carry from one screen to the next.
#include <gtest/gtest.h>

#include "flow_common.h"

namespace quillon {
namespace {

using namespace flowtest;
using platform::KEY_ESCAPE;
using platform::KEY_LEFT;
using platform::KEY_SPACE;
namespace pt = platform::testing;

// Share of the stars drawn in both frames that moved in direction (dx, dy) (signs only).
double StarsMoved(const std::vector<DrawCall>& before, const std::vector<DrawCall>& after, int dx,
                  int dy) {
  std::vector<const DrawCall*> a, b;
  for (const auto& c : before)
    if (c.image == kStar) a.push_back(&c);
  for (const auto& c : after)
    if (c.image == kStar) b.push_back(&c);
  if (a.empty() || a.size() != b.size()) return 0;
  int ok = 0;
  auto sign = [](float v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
  for (size_t i = 0; i < a.size(); ++i)
    if (sign(b[i]->x - a[i]->x) == dx && sign(b[i]->y - a[i]->y) == dy) ++ok;
  return static_cast<double>(ok) / static_cast<double>(a.size());
}

TEST(FlowMain, ObjectsAreCreatedAfterTheIntroAndMenusWaitFromThere) {
  GameHarness h({}, 0, /*render=*/true);  // it asks whether the display is open
  h.SkipIntro();
  bool displayInFirstFrame = false;
  h.InHook(1, [&] { displayInFirstFrame = pt::DisplayOpen(); });
  h.StopAtLoop(2);
  ASSERT_FALSE(h.Run());
  EXPECT_TRUE(displayInFirstFrame);
  ASSERT_GT(h.LoopStart(), 1);
  // Every intro frame ran before any object existed.
  for (int n = 1; n < h.LoopStart(); ++n) ASSERT_FALSE(h.At(n).objects) << n;
  const auto& first = h.AtLoop(1);
  ASSERT_TRUE(first.objects);
  // The constructors read the clock after the intro's last Flip.
  const int created = ReadingInLoop(h, 1);
  EXPECT_EQ(first.menuPausa, created + 200);
  EXPECT_EQ(first.nivelPausa, created + 200);
  EXPECT_EQ(first.pausarPausa, created + 200);
  EXPECT_EQ(first.menuOpcion, 1);
  EXPECT_EQ(first.seleccion, SeleccionMenuPrincipal);
}

TEST(FlowMain, ExitFrameIsPresentedInFullThenTheStrictWaitAndTheDisplayCloses) {
  GameHarness h;
  h.SkipIntro();
  // One Left move from option 1 wraps to the exit option (the first move waits 200 ms).
  h.KeyAtLoop(20, KEY_LEFT, true);
  h.KeyAtLoop(21, KEY_LEFT, false);
  h.TapAtLoop(25, KEY_SPACE);
  ASSERT_TRUE(h.Run());
  ASSERT_EQ(h.AtLoop(20).menuOpcion, OpcionMenuSalir);

  // The confirming pass is the last frame presented.
  const int last = h.AbsOfLoop(25);
  ASSERT_EQ(h.FramesRun(), last);
  EXPECT_EQ(h.At(last).salir, 1);
  const auto names = Names(h.DrawCalls(last));
  ASSERT_FALSE(names.empty());
  EXPECT_NE(IndexOf(names, "gfx/exiton.png"), -1);
  EXPECT_NE(IndexOf(names, "gfx/forsystem.png"), -1);
  EXPECT_EQ(names.back(), "gfx2/titulo.png");

  const auto enter = GameHarness::Audio("play", "incbin::sfx/enter.wav");
  ASSERT_EQ(enter.size(), 1u);
  EXPECT_EQ(GameHarness::FrameOf(enter[0]), last);

  // The wait reads the clock until it is strictly past the last frame's reading + 800.
  const int tiempo = h.At(last).ms + 800;
  EXPECT_GE(h.EndMs(), tiempo + 1);
  EXPECT_LE(h.EndMs(), tiempo + 2);
  EXPECT_FALSE(pt::DisplayOpen());
}

TEST(FlowMain, RunQuillonReturnsZeroAfterTheExitOption) {
  pt::Reset({});
  int frames = 0;
  // Far past the intro and the menus' first 200 ms: one Left, then Space.
  pt::SetFrameHook([&](int n) {
    frames = n;
    if (n == 2) pt::KeyEvent(KEY_SPACE, true), pt::KeyEvent(KEY_SPACE, false);
    if (n == 149) pt::KeyEvent(KEY_LEFT, true);
    if (n == 150) pt::KeyEvent(KEY_LEFT, false);
    if (n == 159) pt::KeyEvent(KEY_SPACE, true);
    if (n > 400) throw pt::StopRun{};
  });
  int status = -1;
  try {
    status = RunQuillon();
  } catch (const pt::StopRun&) {
  }
  pt::SetFrameHook(nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(frames, 160);
}

TEST(FlowMain, ScreenChangesShowFromTheNextPass) {
  GameHarness h;
  h.SkipIntro();
  const int m1 = StartMatchAt(h, 2);
  h.StopAtLoop(m1 + 1);
  ASSERT_FALSE(h.Run());

  // Loop 2 confirmed the player option: still a whole main-menu frame, title last.
  EXPECT_EQ(h.AtLoop(2).seleccion, SeleccionMenuNivel);
  const auto menu = Names(h.DrawCallsAtLoop(2));
  EXPECT_EQ(menu.front(), "gfx/poneplayeroff.png");
  EXPECT_EQ(menu.back(), "gfx2/titulo.png");
  // Loop 3 is the match-length menu, which confirms 7 points and is still drawn in full.
  EXPECT_EQ(h.AtLoop(3).seleccion, SeleccionJuego);
  const auto nivel = Names(h.DrawCallsAtLoop(3));
  EXPECT_EQ(nivel.front(), "gfx/psieteoff.png");
  EXPECT_EQ(nivel.back(), "gfx2/titulo.png");
  // Loop 4 is the first match frame.
  EXPECT_EQ(Names(h.DrawCallsAtLoop(m1)).front(), "gfx2/brantomex.png");
}

TEST(FlowMain, MenuScreensDrawInTheirOrder) {
  GameHarness h;
  h.SkipIntro();
  h.TapAtLoop(3, KEY_SPACE);
  h.StopAtLoop(5);
  ASSERT_FALSE(h.Run());

  // Stars first, then the menu, its lit option and captions, the title last.
  const auto& main = h.DrawCallsAtLoop(2);
  ASSERT_FALSE(main.empty());
  EXPECT_EQ(main.front().image, kStar);
  EXPECT_EQ(Names(main),
            (std::vector<std::string>{"gfx/poneplayeroff.png", "gfx/ptwoplayeroff.png",
                                      "gfx/exitoff.png", "gfx2/kivarlumosinegames.png",
                                      "gfx/poneplayeron.png", "gfx/forescape.png",
                                      "gfx/for1player.png", "gfx2/titulo.png"}));
  const auto& nivel = h.DrawCallsAtLoop(4);
  ASSERT_FALSE(nivel.empty());
  EXPECT_EQ(nivel.front().image, kStar);
  EXPECT_EQ(Names(nivel),
            (std::vector<std::string>{"gfx/psieteoff.png", "gfx/pquinceoff.png",
                                      "gfx/pveintiunooff.png", "gfx/pinfinitooff.png",
                                      "gfx/back.png", "gfx2/kivarlumosinegames.png",
                                      "gfx/psieteon.png", "gfx2/titulo.png"}));
  // The main menu scrolls its stars upward, the match-length menu leftward.
  EXPECT_GT(StarsMoved(h.DrawCallsAtLoop(1), main, 0, -1), 0.9);
  EXPECT_GT(StarsMoved(h.DrawCallsAtLoop(4), h.DrawCallsAtLoop(5), -1, 0), 0.9);
}

TEST(FlowMain, MenusDrawWithTheStateTheStarPassLeaves) {
  GameHarness h;
  h.SkipIntro();
  h.StopAtLoop(3);
  ASSERT_FALSE(h.Run());
  for (const auto& c : h.DrawCallsAtLoop(2)) {
    if (c.image == kStar) continue;
    // Wherever it stands: unscaled (the maker's banner at its own 0.6), alpha blended, opaque.
    const float s = c.image == "incbin::gfx2/kivarlumosinegames.png" ? 0.6f : 1.0f;
    EXPECT_EQ(c, (DrawCall{c.image, c.frame, c.x, c.y, 0, 0, s, s, platform::ALPHABLEND, 1}));
  }
  const auto* title = First(h.DrawCallsAtLoop(2), "gfx2/titulo.png");
  ASSERT_NE(title, nullptr);
  EXPECT_FLOAT_EQ(title->x, 160);
  EXPECT_FLOAT_EQ(title->y, -20);
  const auto* logo = First(h.DrawCallsAtLoop(2), "gfx2/kivarlumosinegames.png");
  ASSERT_NE(logo, nullptr);
  EXPECT_FLOAT_EQ(logo->x, 190);
  EXPECT_FLOAT_EQ(logo->y, 420);
}

// ---- Presses that carry across screens

TEST(FlowMain, EscapePressedInAMenuPausesTheNextMatchInItsFirstFrame) {
  GameHarness h;
  h.SkipIntro();
  h.TapAtLoop(2, KEY_ESCAPE);
  const int m1 = StartMatchAt(h, 4);
  h.StopAtLoop(m1 + 60);
  ASSERT_FALSE(h.Run());
  EXPECT_EQ(h.AtLoop(m1 - 1).pausarjuego, 0);
  EXPECT_EQ(h.AtLoop(m1).pausarjuego, 1);
  const auto names = Names(h.DrawCallsAtLoop(m1));
  EXPECT_EQ(names[names.size() - 3], "gfx/back.png");
  EXPECT_EQ(names[names.size() - 2], "gfx/continueoff.png");
  EXPECT_EQ(names.back(), "gfx/backon.png");
  // The READY / START sequence runs on beneath the pause menu.
  EXPECT_EQ(h.AtLoop(m1 + 59).ReadyEstado, ReadyEstadoMantenerReady);
  EXPECT_TRUE(Drew(h.DrawCallsAtLoop(m1 + 55), "gfx2/ready.png"));
}

TEST(FlowMain, SpacePressedDuringTheIntroSlideOutConfirmsTheFirstOptionAtOnce) {
  GameHarness h;
  h.SkipIntro();
  int pressedIn = 0;
  h.OnFrame([&](GameHarness& hh, int n) {
    if (pressedIn || hh.LoopStart()) return;
    // The hold has ended once the intro's channel is stopped: the slide-out reads no input.
    if (!GameHarness::Audio("stop").empty()) {
      pt::KeyEvent(KEY_SPACE, true);
      pt::KeyEvent(KEY_SPACE, false);
      pressedIn = n;
    }
  });
  h.StopAtLoop(3);
  ASSERT_FALSE(h.Run());
  ASSERT_NE(pressedIn, 0);
  ASSERT_LT(pressedIn, h.LoopStart() - 1);  // well inside the slide-out
  EXPECT_EQ(h.AtLoop(1).seleccion, SeleccionMenuNivel);
  EXPECT_EQ(h.AtLoop(1).Nplayers, 1);
  const auto enter = GameHarness::Audio("play", "incbin::sfx/enter.wav");
  ASSERT_EQ(enter.size(), 1u);
  EXPECT_EQ(LoopOfEvent(h, enter[0]), 1);
  EXPECT_EQ(Names(h.DrawCallsAtLoop(2)).front(), "gfx/psieteoff.png");
}

TEST(FlowMain, JoystickConfirmLeavesASimultaneousSpaceForTheNextScreen) {
  GameHarness h({}, 1);
  h.SkipIntro();
  h.JoyButtonAtLoop(3, 0, 0, true);
  h.KeyAtLoop(3, KEY_SPACE, true);
  h.JoyButtonAtLoop(6, 0, 0, false);
  h.KeyAtLoop(6, KEY_SPACE, false);
  h.StopAtLoop(7);
  ASSERT_FALSE(h.Run());
  EXPECT_EQ(h.AtLoop(2).seleccion, SeleccionMenuPrincipal);
  // The button confirmed the main menu; Space was not asked in that frame.
  EXPECT_EQ(h.AtLoop(3).seleccion, SeleccionMenuNivel);
  // The counted Space confirms the match-length menu's option 1 in its first frame.
  EXPECT_EQ(h.AtLoop(4).seleccion, SeleccionJuego);
  EXPECT_EQ(h.AtLoop(4).Tantos, 7);
  EXPECT_EQ(h.AtLoop(5).pausarjuego, 0);
  EXPECT_EQ(GameHarness::Audio("play", "incbin::sfx/enter.wav").size(), 1u);
}

}  // namespace
}  // namespace quillon
