// Keys: our own down table and hit counts, fed by the events that Flip pumps.
#include <SDL.h>

#include "fixtures.h"

namespace {

using platform::KeyDown;
using platform::KeyHit;
using platform::testing::KeyEvent;

// Checks the keyboard layer: KeyEvent and SDL_PushEvent only queue events, and each Flip pumps the
// queue into a per-key down table and a per-key press count. KeyDown reads the table without
// touching the count, while KeyHit returns the count and clears it. The frame hook runs inside
// Flip before that pump, and Reset empties the table and the queue.
class KeyTest : public fixtures::PlatformTest {};

TEST_F(KeyTest, PressesCountUntilQueried) {
  KeyEvent(platform::KEY_SPACE, true);
  EXPECT_EQ(KeyHit(platform::KEY_SPACE), 0);  // not seen before the next Flip pumps events
  platform::Flip(-1);
  // KeyDown leaves the count alone, so this first press is still counted and the later KeyHit sees
  // two presses.
  EXPECT_EQ(KeyDown(platform::KEY_SPACE), 1);
  KeyEvent(platform::KEY_SPACE, false);
  KeyEvent(platform::KEY_SPACE, true);
  KeyEvent(platform::KEY_SPACE, false);
  for (int i = 0; i < 10; ++i) platform::Flip(-1);  // nothing queries: the presses stay counted
  EXPECT_EQ(KeyDown(platform::KEY_SPACE), 0);
  EXPECT_EQ(KeyHit(platform::KEY_SPACE), 2);
  EXPECT_EQ(KeyHit(platform::KEY_SPACE), 0);  // the query cleared the count
}

TEST_F(KeyTest, PressAndReleaseWithinOneFrameStillCounts) {
  KeyEvent(platform::KEY_ESCAPE, true);
  KeyEvent(platform::KEY_ESCAPE, false);
  platform::Flip(-1);
  // The release ends the frame with the key up, yet the press between pumps was counted.
  EXPECT_EQ(KeyDown(platform::KEY_ESCAPE), 0);
  EXPECT_EQ(KeyHit(platform::KEY_ESCAPE), 1);
}

TEST_F(KeyTest, EveryGameKeyIsMappedToItsCode) {
  // Each of the game's key codes is pressed once, so each must read down with exactly one hit
  // after a single pump.
  const int codes[] = {27, 32, 37, 38, 39, 40, 65, 81};
  for (int code : codes) KeyEvent(code, true);
  platform::Flip(-1);
  for (int code : codes) {
    EXPECT_EQ(KeyDown(code), 1) << code;
    EXPECT_EQ(KeyHit(code), 1) << code;
  }
  // Codes outside the mapped set, including negative and very large ones, read zero from both
  // queries.
  for (int other : {0, 13, 66, 90, 255, -1, 256, 100000}) {
    EXPECT_EQ(KeyDown(other), 0) << other;
    EXPECT_EQ(KeyHit(other), 0) << other;
  }
  // The system's own events arrive by key symbol; keys the game has no code for are ignored.
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  // Events pushed straight into SDL's queue carry a key symbol; the same event is then reused for
  // a symbol the game has no code for, and only KEY_Q may be counted.
  e.key.keysym.sym = SDLK_q;
  SDL_PushEvent(&e);
  e.key.keysym.sym = SDLK_RETURN;
  SDL_PushEvent(&e);
  platform::Flip(-1);
  EXPECT_EQ(KeyHit(platform::KEY_Q), 1);
}

TEST_F(KeyTest, AutoRepeatIsNotAPress) {
  KeyEvent(platform::KEY_UP, true);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  // A non-zero repeat field marks an auto-repeat, so five of these after the real press still give
  // one hit.
  e.key.repeat = 1;
  e.key.keysym.sym = SDLK_UP;
  for (int i = 0; i < 5; ++i) SDL_PushEvent(&e);
  platform::Flip(-1);
  EXPECT_EQ(KeyHit(platform::KEY_UP), 1);
  EXPECT_EQ(KeyDown(platform::KEY_UP), 1);
}

TEST_F(KeyTest, EventsArePumpedWithAndWithoutADisplay) {
  KeyEvent(platform::KEY_A, true);
  platform::Flip(-1);
  EXPECT_EQ(KeyHit(platform::KEY_A), 1);
  // Opening a display must not change how Flip pumps events.
  platform::Graphics(640, 480, 0, 60, 0);
  KeyEvent(platform::KEY_A, false);
  KeyEvent(platform::KEY_A, true);
  platform::Flip(-1);
  EXPECT_EQ(KeyHit(platform::KEY_A), 1);
  EXPECT_EQ(KeyDown(platform::KEY_A), 1);
}

TEST_F(KeyTest, FrameHookRunsAfterPresentingAndBeforeThePump) {
  std::vector<int> frames;
  // The hook gets the new frame number, with FrameCount and MilliSecs already advanced to it, for
  // example frame 2 reads 2 * 1000 / 60 = 33 ms.
  platform::testing::SetFrameHook([&](int frame) {
    frames.push_back(frame);
    EXPECT_EQ(platform::testing::FrameCount(), frame);
    EXPECT_EQ(platform::MilliSecs(), frame * 1000 / 60);
    if (frame == 2) KeyEvent(platform::KEY_DOWN, true);
    // StopRun is thrown out of the hook and must leave Flip, as EXPECT_THROW on the fourth Flip
    // checks.
    if (frame == 4) throw platform::testing::StopRun{};
  });
  platform::Flip(-1);
  EXPECT_EQ(KeyHit(platform::KEY_DOWN), 0);
  platform::Flip(-1);
  EXPECT_EQ(KeyHit(platform::KEY_DOWN), 1);  // injected in frame 2's hook, pumped in the same Flip
  platform::Flip(-1);
  EXPECT_THROW(platform::Flip(-1), platform::testing::StopRun);
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(KeyTest, ResetForgetsKeysAndQueuedEvents) {
  KeyEvent(platform::KEY_SPACE, true);
  platform::Flip(-1);
  KeyEvent(platform::KEY_ESCAPE, true);  // queued, not yet pumped
  // Reset drops both the table entry for space and the escape event that was still queued.
  platform::testing::Reset();
  platform::Flip(-1);
  EXPECT_EQ(KeyDown(platform::KEY_SPACE), 0);
  EXPECT_EQ(KeyHit(platform::KEY_SPACE), 0);
  EXPECT_EQ(KeyHit(platform::KEY_ESCAPE), 0);
}

}  // namespace
