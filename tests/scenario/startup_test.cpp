// The program as a player starts it: the start-up runs to its end and the main program goes on.
#include <gtest/gtest.h>

#include "game/flow/Quillon.h"
#include "game/startup/catalogue.h"
#include "platform/testing.h"

namespace {

namespace pt = platform::testing;

TEST(StartupProgram, RunsTheWholeStartupThenEntersTheMainProgram) {
  pt::Reset({});
  pt::AttachVirtualJoystick();
  int framesSeen = 0;
  bool displayAtFirstFrame = false;
  long long stepsAtFirstFrame = -1;
  size_t opensAtFirstFrame = 0;
  pt::SetFrameHook([&](int frame) {
    ++framesSeen;
    if (frame == 1) {
      displayAtFirstFrame = pt::DisplayOpen();
      stepsAtFirstFrame = pt::RandomSteps();
      opensAtFirstFrame = pt::StoreOpenLog().size();
      throw pt::StopRun{};
    }
  });
  EXPECT_THROW(quillon::RunQuillon(), pt::StopRun);
  pt::SetFrameHook(nullptr);

  // The first frame is presented by the main program on its own display, after every load and
  // the star fill of the start-up.
  EXPECT_EQ(framesSeen, 1);
  EXPECT_TRUE(displayAtFirstFrame);
  EXPECT_EQ(opensAtFirstFrame, quillon::kAssets.size());
  EXPECT_GE(stepsAtFirstFrame, 808);
  // The joystick attached before the program started was found by the start-up.
  EXPECT_EQ(platform::JoyCount(), 1);
}

}  // namespace
