// The paddles: keys and joysticks of one and two players, the clamp, the computer player, drawing.
#include <cmath>
#include <initializer_list>

#include "module_fixture.h"

namespace module_test {
namespace {

using platform::KEY_A;
using platform::KEY_DOWN;
using platform::KEY_Q;
using platform::KEY_UP;

// Adds two virtual joysticks after the match loads; joy0 and joy1 hold the ids
// AttachVirtualJoystick returned, and are -1 until SetUp runs.
class MatchPaddles : public ModuleFixture {
 protected:
  int joy0 = -1, joy1 = -1;

  void SetUp() override {
    ModuleFixture::SetUp();
    LoadMatch();
    joy0 = pt::AttachVirtualJoystick();
    joy1 = pt::AttachVirtualJoystick();
    // The cases treat joy0 as port 0 and joy1 as port 1; this check makes sure exactly those two
    // joysticks are attached.
    ASSERT_EQ(platform::JoyCount(), 2);
  }
  // Holds exactly these keys and axis values from the next frame on.
  void Hold(std::initializer_list<int> keys, float axis0, float axis1) {
    // All four game keys are released first, so a key held for an earlier case does not carry into
    // the next one; only axis 1 of each joystick is set.
    for (int k : {KEY_DOWN, KEY_UP, KEY_A, KEY_Q}) pt::KeyEvent(k, false);
    for (int k : keys) pt::KeyEvent(k, true);
    pt::SetJoystickAxis(joy0, 1, axis0);
    pt::SetJoystickAxis(joy1, 1, axis1);
    // Input takes effect at this frame flip, so the updates that follow Hold see it.
    platform::Flip(-1);
  }
};

// A paddle starts at y 240, with the left one at x 16 and the right at x 590; iniciar restores
// those positions after arbitrary moves and leaves the images as they were.
TEST_F(MatchPaddles, CreationAndReset) {
  EXPECT_EQ(left().y, 240);
  EXPECT_EQ(left().x, 16);
  EXPECT_EQ(left().img, g->nraqueta1);
  EXPECT_EQ(left().glow, g->ggraqueta1);
  EXPECT_EQ(right().y, 240);
  EXPECT_EQ(right().x, 590);
  EXPECT_EQ(right().img, g->nraqueta2);
  EXPECT_EQ(right().glow, g->ggraqueta2);
  left().y = 52;
  left().x = 3;
  right().y = 373;
  right().x = 4;
  left().iniciar();
  right().iniciar();
  EXPECT_EQ(left().y, 240);
  EXPECT_EQ(left().x, 16);
  EXPECT_EQ(right().y, 240);
  EXPECT_EQ(right().x, 590);
  EXPECT_EQ(left().img, g->nraqueta1);
  EXPECT_EQ(right().img, g->nraqueta2);
}

// One step is 12 pixels. With one player, the arrows and port 0 move the left paddle, and the
// right paddle is the computer's. With two players, A and Q move the left paddle and the arrows
// move the right. An axis counts only at full deflection, so 0.999 does nothing. A key and an axis
// pushing the same way give one step, not two, and opposing inputs cancel.
TEST_F(MatchPaddles, KeysAndPortsOfOneAndTwoPlayers) {
  struct Case {
    int players;
    std::initializer_list<int> keys;
    float axis0, axis1;
    float leftDy, rightDy;
    const char* what;
  };
  const Case cases[] = {
      {1, {}, 0, 0, 0, 0, "nothing held"},
      {1, {KEY_DOWN}, 0, 0, 12, 0, "down arrow"},
      {1, {KEY_UP}, 0, 0, -12, 0, "up arrow"},
      {1, {KEY_DOWN, KEY_UP}, 0, 0, 0, 0, "both arrows cancel"},
      {1, {KEY_A}, 0, 0, 0, 0, "A is not player 1's key against the computer"},
      {1, {KEY_Q}, 0, 0, 0, 0, "Q is not player 1's key against the computer"},
      {1, {}, 1, 0, 12, 0, "port 0 full down"},
      {1, {}, -1, 0, -12, 0, "port 0 full up"},
      {1, {}, 0.999f, 0, 0, 0, "port 0 short of full deflection"},
      {1, {}, -0.999f, 0, 0, 0, "port 0 short of full deflection"},
      {1, {KEY_DOWN}, 1, 0, 12, 0, "key and axis the same way: one step"},
      {1, {KEY_DOWN}, -1, 0, 0, 0, "key and opposite axis cancel"},
      {1, {}, 0, 1, 0, 0, "port 1 moves nothing against the computer"},
      {2, {KEY_A}, 0, 0, 12, 0, "A moves player 1 down"},
      {2, {KEY_Q}, 0, 0, -12, 0, "Q moves player 1 up"},
      {2, {KEY_A, KEY_Q}, 0, 0, 0, 0, "A and Q cancel"},
      {2, {KEY_DOWN}, 0, 0, 0, 12, "down arrow moves player 2"},
      {2, {KEY_UP}, 0, 0, 0, -12, "up arrow moves player 2"},
      {2, {KEY_DOWN, KEY_UP}, 0, 0, 0, 0, "both arrows cancel"},
      {2, {}, 1, 0, 12, 0, "port 0 moves player 1"},
      {2, {}, 0, -1, 0, -12, "port 1 moves player 2"},
      {2, {}, 0, 0.999f, 0, 0, "port 1 short of full deflection"},
      {2, {KEY_A}, -1, 0, 0, 0, "A and port 0 up cancel"},
      {2, {KEY_UP}, 0, -1, 0, -12, "arrow and port 1 the same way: one step"},
  };
  for (const Case& c : cases) {
    g->Nplayers = c.players;
    Hold(c.keys, c.axis0, c.axis1);
    // Both paddles go back to 240 before each case, so every case measures one update from the
    // middle, away from the clamp edges at 40 and 373.
    left().y = 240;
    right().y = 240;
    left().update(g->Nplayers, ball());
    right().update(g->Nplayers, ball());
    EXPECT_EQ(left().y, 240 + c.leftDy) << c.what;
    EXPECT_EQ(right().y, 240 + c.rightDy) << c.what;
  }
}

TEST_F(MatchPaddles, AxisIsReadOnlyWhenTheKeyIsUp) {
  // A press of port 0's button 1 is counted only when a query samples the port while it is down.
  // With both arrows held the paddle reads no axis, so the press goes unseen.
  g->Nplayers = 1;
  for (bool keysHeld : {true, false}) {
    if (keysHeld)
      Hold({KEY_DOWN, KEY_UP}, 0, 0);
    else
      Hold({}, 0, 0);
    // This query is made before the press, so the final query counts only this iteration's press.
    platform::JoyHit(1, 0);
    pt::SetJoystickButton(joy0, 1, true);
    platform::Flip(-1);
    left().update(g->Nplayers, ball());
    // The button is released, and the frame flipped, before the final query, so the press can only
    // have been counted by a sample taken inside update.
    pt::SetJoystickButton(joy0, 1, false);
    platform::Flip(-1);
    EXPECT_EQ(platform::JoyHit(1, 0), keysHeld ? 0 : 1) << keysHeld;
  }
}

// Up from 240 at 12 per frame: after 16 frames y is 240 - 192 = 48, and the 17th step to 36 is
// clamped to 40. Down: after 11 frames y is 240 + 132 = 372, and the step to 384 is clamped to
// 373; one step up from there gives 361.
TEST_F(MatchPaddles, ClampHoldsTheRange40To373) {
  g->Nplayers = 1;
  Hold({KEY_UP}, 0, 0);
  for (int frame = 1; frame <= 17; ++frame) {
    left().update(g->Nplayers, ball());
    if (frame == 16) {
      EXPECT_EQ(left().y, 48);
    }
  }
  EXPECT_EQ(left().y, 40);
  left().update(g->Nplayers, ball());
  EXPECT_EQ(left().y, 40);

  left().y = 240;
  Hold({KEY_DOWN}, 0, 0);
  for (int frame = 1; frame <= 12; ++frame) {
    left().update(g->Nplayers, ball());
    if (frame == 11) {
      EXPECT_EQ(left().y, 372);
    }
  }
  EXPECT_EQ(left().y, 373);
  left().update(g->Nplayers, ball());
  EXPECT_EQ(left().y, 373);
  Hold({KEY_UP}, 0, 0);
  left().update(g->Nplayers, ball());
  EXPECT_EQ(left().y, 361);

  // The clamp follows every update, the computer player's too.
  Hold({}, 0, 0);
  // With bx at 300 the computer player does not move (it tracks only past 350), so any change to y
  // comes from the clamp alone.
  ball().bx = 300;
  for (float y : {39.0f, 374.0f}) {
    right().y = y;
    right().update(g->Nplayers, ball());
    EXPECT_EQ(right().y, y < 40 ? 40 : 373);
  }
}

TEST_F(MatchPaddles, ComputerPlayerFollowsTheBallsTopEdgePastX350) {
  struct Case {
    float bx, by, y, expected;
    const char* what;
  };
  // nextafter gives the smallest float above 350, which shows the threshold is strictly greater
  // than 350.
  const float justPast = std::nextafter(350.0f, 400.0f);
  // The computer takes a step of 7 down if by is below y, then a step of 7 up if by is now above
  // the new y. For d 6.5: 240 goes down to 247, and since 246.5 < 247 it goes back up to 240. For
  // "up, then the clamp": 45 is above 30, so y steps up to 38, and the clamp makes it 40.
  const Case cases[] = {
      {350, 300, 240, 240, "bx exactly 350: still"},
      {350, 100, 240, 240, "bx exactly 350: still"},
      {justPast, 300, 240, 247, "bx just past 350: moves"},
      {400, 247, 240, 247, "d 7: down, level with the ball"},
      {400, 246.5f, 240, 240, "d 6.5: down and back up"},
      {400, 240, 240, 240, "d 0: still"},
      {400, 239.5f, 240, 233, "d -0.5: up"},
      {400, 30, 45, 40, "up, then the clamp"},
      {400, 400, 370, 373, "down, then the clamp"},
  };
  g->Nplayers = 1;
  Hold({KEY_DOWN}, 1, 1);  // no input reaches the computer's paddle
  for (const Case& c : cases) {
    ball().bx = c.bx;
    ball().by = c.by;
    right().y = c.y;
    right().update(g->Nplayers, ball());
    EXPECT_EQ(right().y, c.expected) << c.what;
  }
  // Resting after the step up: d is now 6.5.
  ball().bx = 400;
  ball().by = 239.5f;
  right().y = 233;
  // 239.5 > 233, so y steps down to 240; then 239.5 < 240, so y steps back up to 233, ending where
  // it started.
  right().update(g->Nplayers, ball());
  EXPECT_EQ(right().y, 233);
}

// render draws each paddle's body with ALPHABLEND, then its glow with LIGHTBLEND at the same x and
// y. Both draws use the alpha in force, 0.7. Afterwards the blend is left at ALPHABLEND, whatever
// was set before.
TEST_F(MatchPaddles, RenderDrawsBodyThenGlowAndLeavesAlphaBlend) {
  platform::SetBlend(platform::SHADEBLEND);
  platform::SetAlpha(0.7f);
  left().y = 52;
  right().y = 373;
  left().render();
  EXPECT_EQ(CurrentDrawState(), (DrawState{platform::ALPHABLEND, 0.7f, 1, 1}));
  platform::SetBlend(platform::LIGHTBLEND);
  right().render();
  EXPECT_EQ(CurrentDrawState(), (DrawState{platform::ALPHABLEND, 0.7f, 1, 1}));

  // Only the image, position and blend differ between the expected calls; every other field is
  // fixed at the values each paddle draw should use, including alpha 0.7.
  const auto call = [](const platform::Image& img, float x, float y, int blend) {
    return pt::DrawCall{platform::ImageName(img), 0, x, y, 0, 0, 1, 1, blend, 0.7f};
  };
  EXPECT_EQ(pt::CurrentDrawCalls(), (std::vector<pt::DrawCall>{
                                        call(g->nraqueta1, 16, 52, platform::ALPHABLEND),
                                        call(g->ggraqueta1, 16, 52, platform::LIGHTBLEND),
                                        call(g->nraqueta2, 590, 373, platform::ALPHABLEND),
                                        call(g->ggraqueta2, 590, 373, platform::LIGHTBLEND),
                                    }));
}

}  // namespace
}  // namespace module_test
