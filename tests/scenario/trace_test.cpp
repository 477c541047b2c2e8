// The golden trace's comparison: a difference between two traces is named by its frame and the
// field that holds it, as the state table names it.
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
using quillon::testing::FirstTraceDifference;
using quillon::testing::Runner;

pt::Config Headless() {
  pt::Config c;
  c.render = false;
  return c;
}

std::string Compare(const std::string& a, const std::string& b) {
  std::istringstream first(a), second(b);
  return FirstTraceDifference(first, second);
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

}  // namespace
