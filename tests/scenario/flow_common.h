#pragma once
// Small helpers shared by the game-flow scenarios.
#include <string>
#include <vector>

#include "support/game_harness.h"

namespace quillon::flowtest {

using platform::testing::DrawCall;
using quillon::testing::GameHarness;

inline constexpr const char* kStar = "incbin::gfx/star1.png";

// Image names of a frame's draw calls without the "incbin::" prefix, stars left out.
inline std::vector<std::string> Names(const std::vector<DrawCall>& calls) {
  std::vector<std::string> out;
  for (const auto& c : calls) {
    if (c.image == kStar) continue;
    out.push_back(c.image.rfind("incbin::", 0) == 0 ? c.image.substr(8) : c.image);
  }
  return out;
}

inline bool Drew(const std::vector<DrawCall>& calls, const std::string& file) {
  for (const auto& c : calls)
    if (c.image == "incbin::" + file) return true;
  return false;
}

inline const DrawCall* First(const std::vector<DrawCall>& calls, const std::string& file) {
  for (const auto& c : calls)
    if (c.image == "incbin::" + file) return &c;
  return nullptr;
}

inline int IndexOf(const std::vector<std::string>& names, const std::string& file, int from = 0) {
  for (int i = from; i < static_cast<int>(names.size()); ++i)
    if (names[i] == file) return i;
  return -1;
}

// Confirms the main menu's highlighted option in loop frame k and the match-length menu's in
// loop frame k + 1 (both by Space), so loop frame k + 2 is the match's first frame.
inline int StartMatchAt(GameHarness& h, int k) {
  h.TapAtLoop(k, platform::KEY_SPACE);
  h.TapAtLoop(k + 1, platform::KEY_SPACE);
  return k + 2;
}

// The clock reading during loop frame k's pass: the reading left by the Flip before it.
inline int ReadingInLoop(const GameHarness& h, int k) { return h.At(h.AbsOfLoop(k) - 1).ms; }

// Loop frame of an audio event.
inline int LoopOfEvent(const GameHarness& h, const platform::testing::AudioEvent& e) {
  return h.LoopOf(GameHarness::FrameOf(e));
}

}  // namespace quillon::flowtest
