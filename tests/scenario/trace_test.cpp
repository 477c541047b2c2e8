// The golden trace's comparison: a difference between two traces is named by its frame and the
// field that holds it, as the state table names it, and every field that differs is summed up.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/effects/TwaveF.h"
#include "support/runner.h"
#include "support/trace.h"

namespace {

namespace pt = platform::testing;
using quillon::Quillon;
using quillon::testing::CompareTraces;
using quillon::testing::DifferenceSummary;
using quillon::testing::FirstTraceDifference;
using quillon::testing::Runner;
using quillon::testing::TraceDifferences;

pt::Config Headless() {
  pt::Config c;
  c.render = false;
  return c;
}

std::string Compare(const std::string& a, const std::string& b) {
  std::istringstream first(a), second(b);
  return FirstTraceDifference(first, second);
}

TraceDifferences Differences(const std::string& a, const std::string& b) {
  std::istringstream first(a), second(b);
  return CompareTraces(first, second);
}

// A field's name, first frame and count of frames, as one comparable line.
std::vector<std::string> Fields(const TraceDifferences& d) {
  std::vector<std::string> out;
  for (const auto& f : d.fields)
    out.push_back(f.field + " @" + std::to_string(f.firstFrame) + " x" + std::to_string(f.frames));
  return out;
}

// The real game in its main menu (the six objects made), left as the run stopped it.
class TraceDifference : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.SeenFrom({false, 2}, [] { pt::KeyEvent(platform::KEY_SPACE, true); });  // skips the intro
    run_.SeenFrom({false, 3}, [] { pt::KeyEvent(platform::KEY_SPACE, false); });
    run_.StopAt({true, 3});
    ASSERT_FALSE(run_.Run());
    ASSERT_TRUE(run_.Game().pelota);
  }
  // The trace of the game as it stands, numbered as frame `frame`.
  std::string Trace(int frame) {
    std::size_t audio = 0;
    std::string text;
    quillon::testing::TraceFrame(run_.Game(), frame, run_.LoopOf(frame), audio, text);
    return text;
  }
  Runner run_{Headless()};
};

TEST_F(TraceDifference, NamesTheFrameAndTheFieldThatChanged) {
  struct Case {
    const char* field;
    std::function<void(Quillon&)> change;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"the ball's position", [](Quillon& g) { g.pelota->bx += 1; }, "ball: pelota.bx 300 -> 301"},
      {"a field no variable prints", [](Quillon& g) { g.pelota->dirframe = 5; },
       "ball: pelota.dirframe -1 -> 5"},
      {"a paddle", [](Quillon& g) { g.raqueta2->y = 7; }, "paddles: raqueta2.y"},
      {"a menu", [](Quillon& g) { g.Minivel->opcion = 3; }, "menus: Minivel.opcion 1 -> 3"},
      {"the READY card's image", [](Quillon& g) { g.readyM.ImagenEfecto = g.readyM.ready; },
       "ready: ImagenEfecto - -> gfx2/ready.png"},
      {"the clock", [](Quillon& g) { g.treloj.minutos = 2; }, "clock: minutos 0 -> 2"},
      {"the game state", [](Quillon& g) { g.ScorePlayer2 = 4; }, "game: ScorePlayer2 0 -> 4"},
      {"a live wave",
       [](Quillon& g) { quillon::CrearOndaExpansiva(g.twaveF, 10, 20, quillon::ColorOndaRoja); },
       "waves: ondas (none) -> [10"},
      {"a second live wave",
       [](Quillon& g) { quillon::CrearOndaExpansiva(g.twaveF, 30, 40, quillon::ColorOndaAzul); },
       "waves: ondas (none) -> [30"},
  };
  const std::string same = Trace(1) + Trace(2);
  EXPECT_EQ(Compare(same, same), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const std::string first = Trace(1), second = Trace(2);
    c.change(run_.Game());
    const std::string d = Compare(first + second, first + Trace(2));
    EXPECT_NE(d.find("frame 2"), std::string::npos) << d;
    EXPECT_NE(d.find(c.expected), std::string::npos) << d;
  }
}

TEST_F(TraceDifference, NamesTheHeadingsDrawAndSoundFieldsAndMissingLines) {
  const std::string frame = Trace(1);
  auto edit = [&](const std::string& from, const std::string& to) {
    std::string out = frame;
    const auto at = out.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? out : out.replace(at, from.size(), to);
  };
  const std::string now = std::to_string(platform::MilliSecs());
  EXPECT_NE(Compare(frame, edit(" ms " + now + " ", " ms 1 ")).find("frame 1: ms " + now + " -> 1"),
            std::string::npos);
  EXPECT_NE(Compare(frame, edit(" rnd ", " rnd 7")).find("rndstate"), std::string::npos);

  // The frame's draw and sound lines are counted: one more draw, then one more sound.
  auto count = [&](const std::string& tag) {
    int n = 0;
    for (std::size_t at = frame.find("\n " + tag + " "); at != std::string::npos;
         at = frame.find("\n " + tag + " ", at + 1))
      ++n;
    return std::to_string(n + 1);
  };
  EXPECT_NE(Compare(frame + " draw b.png 3 4 5 0 0 1 1 1 1\n", frame + " draw b.png 3 9 5 0 0 1 1 1 1\n")
                .find("draw " + count("draw") + ": x 4 -> 9"),
            std::string::npos);
  EXPECT_NE(Compare(frame + " sound play sfx/pong.wav 1 1 40\n", frame + " sound play sfx/pong.wav 1 0 40\n")
                .find("sound " + count("sound") + ": allocated 1 -> 0"),
            std::string::npos);
  EXPECT_NE(Compare(frame + " sound stop - 1 1 40\n", frame).find("second trace ends"), std::string::npos);

  // The paddles gone: the ball's line stands where theirs stood.
  run_.Game().raqueta1.reset();
  EXPECT_NE(Compare(frame, Trace(1)).find("a 'paddles' line in the first, a 'ball' line in the second"),
            std::string::npos);
}

TEST_F(TraceDifference, SumsUpEveryFieldThatDiffersAndTheFramesOnlyOneTraceHas) {
  // Six main-loop frames of one run, 1 to 6 here; the other's frame 1 has another time, its ball
  // stands a pixel over in frames 2 to 4, one more sound plays in frame 3, its clock has turned
  // in frame 5, and it ends after frame 5.
  const int base = run_.LoopStart() + 9;  // frame k here is loop 10 + k
  auto frame = [&](int k) { return std::to_string(base + k); };
  std::string golden, other;
  for (int k = 1; k <= 6; ++k) golden += Trace(base + k);
  Quillon& g = run_.Game();
  const float bx = g.pelota->bx;
  const std::string now = " ms " + std::to_string(platform::MilliSecs()) + " ";
  for (int k = 1; k <= 5; ++k) {
    if (k >= 2 && k <= 4) g.pelota->bx = bx + 1;
    if (k == 5) g.treloj.minutos = 2;
    std::string text = Trace(base + k);
    g.pelota->bx = bx;
    g.treloj.minutos = 0;
    if (k == 1) text.replace(text.find(now), now.size(), " ms 1 ");
    if (k == 3) text += " sound play sfx/pong.wav 1 1 40\n";
    other += text;
  }

  EXPECT_FALSE(Differences(golden, golden).Any());
  const TraceDifferences d = Differences(golden, other);
  EXPECT_EQ(Fields(d), (std::vector<std::string>{"ms @" + frame(1) + " x1", "ball: pelota.bx @" + frame(2) + " x3",
                                                 "sound play: number of lines @" + frame(3) + " x1",
                                                 "clock: minutos @" + frame(5) + " x1"}));
  ASSERT_EQ(d.fields.size(), 4u);
  EXPECT_EQ(d.fields[1].firstLoop, 12);
  EXPECT_EQ(d.onlyFirst.count, 1);
  EXPECT_EQ(d.onlyFirst.first, base + 6);
  EXPECT_EQ(d.onlySecond.count, 0);
  // Compared the other way round, the frame is only in the second.
  const TraceDifferences back = Differences(other, golden);
  EXPECT_EQ(Fields(back), Fields(d));
  EXPECT_EQ(back.onlyFirst.count, 0);
  EXPECT_EQ(back.onlySecond.count, 1);
  EXPECT_EQ(back.onlySecond.last, base + 6);

  // One line a field, then the frames only one trace has; past the bound, how many more.
  const std::vector<std::string> text = DifferenceSummary(d);
  ASSERT_EQ(text.size(), 5u);
  EXPECT_EQ(text[1].rfind("ball: pelota.bx ", 0), 0u) << text[1];
  EXPECT_NE(text[1].find("from frame " + frame(2) + " (loop 12), in 3 frames"), std::string::npos) << text[1];
  EXPECT_NE(text[3].find("from frame " + frame(5) + " (loop 15), in 1 frame"), std::string::npos) << text[3];
  EXPECT_EQ(text[4], "1 frame only in the first trace: " + frame(6));
  const std::vector<std::string> bounded = DifferenceSummary(d, 2);
  ASSERT_EQ(bounded.size(), 4u);
  EXPECT_EQ(bounded[2], "and 2 more fields");
  EXPECT_EQ(bounded[3], text[4]);
}

TEST_F(TraceDifference, SumsUpDrawsByImageAndSoundsByWhatHappened) {
  // One draw of a.png more and one sound stopped more: b.png's draw and the played sound are
  // still compared with their own, and the trace whose game ended says so.
  const std::string golden =
      "frame 1 loop 0 ms 16\n draw a.png 0 1 2 0 0 1 1 3 1\n draw b.png 0 5 6 0 0 1 1 3 1\n"
      " sound play sfx/pong.wav 1 1 16\nframe 2 loop 0 ms 33\nend ms 40\n";
  const std::string other =
      "frame 1 loop 0 ms 16\n draw a.png 0 1 2 0 0 1 1 3 1\n draw a.png 0 1 2 0 0 1 1 3 1\n"
      " draw b.png 0 5 7 0 0 1 1 3 1\n sound stop - 1 1 16\n sound play sfx/ping.wav 1 1 16\n"
      "frame 2 loop 0 ms 33\nframe 3 loop 0 ms 50\nframe 4 loop 0 ms 66\n";
  const TraceDifferences d = Differences(golden, other);
  EXPECT_EQ(Fields(d), (std::vector<std::string>{"draw a.png: number of lines @1 x1", "draw b.png: y @1 x1",
                                                 "sound play: sound @1 x1", "sound stop: number of lines @1 x1",
                                                 "end: number of lines @2 x1"}));
  EXPECT_EQ(d.onlySecond.count, 2);
  EXPECT_EQ(d.onlySecond.first, 3);
  EXPECT_EQ(d.onlySecond.last, 4);
  EXPECT_EQ(DifferenceSummary(d).back(), "2 frames only in the second trace: 3 to 4");
}

}  // namespace
