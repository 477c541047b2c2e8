// Joysticks through SDL's virtual devices: one search, sampling per query, presses per sample.
#include <SDL.h>

#include "fixtures.h"

namespace {

using platform::JoyCount;
using platform::JoyHit;
using platform::JoyX;
using platform::JoyY;
namespace t = platform::testing;

class JoystickTest : public fixtures::PlatformTest {};

TEST_F(JoystickTest, GamepadIsReadThroughItsMapping) {
  const int dev = t::AttachVirtualJoystick();
  ASSERT_GE(dev, 0);
  EXPECT_TRUE(SDL_IsGameController(dev));
  ASSERT_EQ(JoyCount(), 1);
  EXPECT_EQ(JoyX(0), 0.0f);
  EXPECT_EQ(JoyY(0), 0.0f);
  t::SetJoystickAxis(dev, SDL_CONTROLLER_AXIS_LEFTX, -1);
  t::SetJoystickAxis(dev, SDL_CONTROLLER_AXIS_LEFTY, 1);
  EXPECT_EQ(JoyX(0), -1.0f);
  EXPECT_EQ(JoyY(0), 1.0f);
  t::SetJoystickAxis(dev, SDL_CONTROLLER_AXIS_LEFTX, 1);
  t::SetJoystickAxis(dev, SDL_CONTROLLER_AXIS_LEFTY, -1);
  EXPECT_EQ(JoyX(0), 1.0f);
  EXPECT_EQ(JoyY(0), -1.0f);
  t::SetJoystickAxis(dev, SDL_CONTROLLER_AXIS_LEFTX, 0.99f);
  const float partial = JoyX(0);
  EXPECT_GT(partial, 0.9f);
  EXPECT_LT(partial, 1.0f);  // only full deflection reads exactly 1
  t::SetJoystickButton(dev, 0, true);  // south
  t::SetJoystickButton(dev, 1, true);  // east
  EXPECT_EQ(JoyHit(0, 0), 1);
  EXPECT_EQ(JoyHit(1, 0), 1);
}

TEST_F(JoystickTest, DpadFeedsTheAxesAtExactlyOne) {
  const int dev = t::AttachVirtualJoystick();
  ASSERT_EQ(JoyCount(), 1);
  t::SetJoystickAxis(dev, SDL_CONTROLLER_AXIS_LEFTX, 0.3f);
  t::SetJoystickButton(dev, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  t::SetJoystickButton(dev, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  EXPECT_EQ(JoyX(0), -1.0f);
  EXPECT_EQ(JoyY(0), 1.0f);
  t::SetJoystickButton(dev, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  t::SetJoystickButton(dev, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  t::SetJoystickButton(dev, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  t::SetJoystickButton(dev, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  EXPECT_EQ(JoyX(0), 1.0f);
  EXPECT_EQ(JoyY(0), -1.0f);
  t::SetJoystickButton(dev, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  EXPECT_NEAR(JoyX(0), 0.3f, 1e-3);  // back to the stick
}

TEST_F(JoystickTest, PlainJoystickIsReadRaw) {
  const int dev = t::AttachVirtualJoystick(false);
  ASSERT_GE(dev, 0);
  EXPECT_FALSE(SDL_IsGameController(dev));
  ASSERT_EQ(JoyCount(), 1);
  t::SetJoystickAxis(dev, 0, 1);
  t::SetJoystickAxis(dev, 1, -1);
  EXPECT_EQ(JoyX(0), 1.0f);
  EXPECT_EQ(JoyY(0), -1.0f);
  t::SetJoystickHat(dev, 0, -1, 1);
  EXPECT_EQ(JoyX(0), -1.0f);
  EXPECT_EQ(JoyY(0), 1.0f);
  t::SetJoystickButton(dev, 1, true);
  EXPECT_EQ(JoyHit(1, 0), 1);
  EXPECT_EQ(JoyHit(0, 0), 0);
  EXPECT_EQ(JoyHit(20, 0), 0);  // beyond its buttons
}

TEST_F(JoystickTest, APressCountsAtTheSampleThatFindsTheButtonDown) {
  const int dev = t::AttachVirtualJoystick();
  ASSERT_EQ(JoyCount(), 1);
  EXPECT_EQ(JoyHit(0, 0), 0);
  t::SetJoystickButton(dev, 0, true);
  JoyX(0);  // an axis query samples the port and counts the press
  t::SetJoystickButton(dev, 0, false);
  JoyY(0);
  t::SetJoystickButton(dev, 0, true);
  JoyHit(1, 0);  // another button's query samples too: second press
  EXPECT_EQ(JoyHit(0, 0), 2);
  // Held down: no new press at later samples.
  JoyX(0);
  JoyX(0);
  EXPECT_EQ(JoyHit(0, 0), 0);
  // Pressed and released between two samples: not seen.
  t::SetJoystickButton(dev, 0, false);
  JoyX(0);
  t::SetJoystickButton(dev, 0, true);
  t::SetJoystickButton(dev, 0, false);
  EXPECT_EQ(JoyHit(0, 0), 0);
  // A press sampled but not queried stays counted, across frames.
  t::SetJoystickButton(dev, 0, true);
  JoyY(0);
  for (int i = 0; i < 5; ++i) platform::Flip(-1);
  EXPECT_EQ(JoyHit(0, 0), 1);
  EXPECT_EQ(JoyHit(0, 0), 0);
}

TEST_F(JoystickTest, PortsAreSampledSeparately) {
  const int a = t::AttachVirtualJoystick();
  const int b = t::AttachVirtualJoystick();
  ASSERT_EQ(JoyCount(), 2);
  t::SetJoystickButton(b, 0, true);
  t::SetJoystickAxis(b, SDL_CONTROLLER_AXIS_LEFTY, 1);
  EXPECT_EQ(JoyY(0), 0.0f);
  EXPECT_EQ(JoyHit(0, 0), 0);
  t::SetJoystickButton(b, 0, false);
  // Port 1 was never sampled while its button was down: the press is lost.
  EXPECT_EQ(JoyHit(0, 1), 0);
  EXPECT_EQ(JoyY(1), 1.0f);
  t::SetJoystickButton(a, 0, true);
  EXPECT_EQ(JoyHit(0, 0), 1);
  EXPECT_EQ(JoyHit(0, 1), 0);
}

TEST_F(JoystickTest, PortsWithoutAJoystickReadZero) {
  EXPECT_EQ(JoyCount(), 0);
  for (int port : {0, 1, 7, -1}) {
    EXPECT_EQ(JoyX(port), 0.0f);
    EXPECT_EQ(JoyY(port), 0.0f);
    EXPECT_EQ(JoyHit(0, port), 0);
  }
  t::Reset();
  const int dev = t::AttachVirtualJoystick();
  ASSERT_EQ(JoyCount(), 1);
  t::SetJoystickButton(dev, 0, true);
  EXPECT_EQ(JoyHit(0, 1), 0);
  EXPECT_EQ(JoyHit(-1, 0), 0);
  EXPECT_EQ(JoyHit(99, 0), 0);
}

TEST_F(JoystickTest, JoysticksAreLookedForOnlyOnce) {
  const int first = t::AttachVirtualJoystick();
  ASSERT_EQ(JoyCount(), 1);
  const int late = t::AttachVirtualJoystick();  // attached after the search: never seen
  EXPECT_EQ(JoyCount(), 1);
  t::SetJoystickButton(late, 0, true);
  t::SetJoystickAxis(late, SDL_CONTROLLER_AXIS_LEFTX, 1);
  t::SetJoystickAxis(first, SDL_CONTROLLER_AXIS_LEFTX, -1);
  EXPECT_EQ(JoyHit(0, 1), 0);
  EXPECT_EQ(JoyX(1), 0.0f);
  EXPECT_EQ(JoyX(0), -1.0f);  // port 0 is still the first pad
}

TEST_F(JoystickTest, JoystickAttachedBeforeAnyQueryIsNotSeenWithoutTheSearch) {
  const int dev = t::AttachVirtualJoystick();
  t::SetJoystickButton(dev, 0, true);
  t::SetJoystickAxis(dev, SDL_CONTROLLER_AXIS_LEFTX, 1);
  EXPECT_EQ(JoyHit(0, 0), 0);
  EXPECT_EQ(JoyX(0), 0.0f);
  // Once searched for, the same pad reads as it is held.
  ASSERT_EQ(JoyCount(), 1);
  EXPECT_EQ(JoyX(0), 1.0f);
  EXPECT_EQ(JoyHit(0, 0), 1);
}

TEST_F(JoystickTest, UnpluggedPadReadsCentredWithoutACrash) {
  const int dev = t::AttachVirtualJoystick();
  ASSERT_EQ(JoyCount(), 1);
  t::SetJoystickAxis(dev, SDL_CONTROLLER_AXIS_LEFTX, 1);
  t::SetJoystickButton(dev, 0, true);
  EXPECT_EQ(JoyX(0), 1.0f);
  t::DetachVirtualJoystick(dev);
  EXPECT_EQ(JoyX(0), 0.0f);
  EXPECT_EQ(JoyY(0), 0.0f);
  EXPECT_EQ(JoyHit(0, 0), 0);  // like a port without a joystick: no press
  EXPECT_EQ(JoyCount(), 1);
  platform::Flip(-1);
  EXPECT_EQ(JoyHit(0, 0), 0);
}

TEST_F(JoystickTest, ResetDetachesAndForgetsTheSearch) {
  t::AttachVirtualJoystick();
  ASSERT_EQ(JoyCount(), 1);
  t::Reset();
  EXPECT_EQ(SDL_NumJoysticks(), 0);
  EXPECT_EQ(JoyCount(), 0);
}

}  // namespace
