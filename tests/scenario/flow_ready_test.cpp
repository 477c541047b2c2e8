// The READY / START sequence at the start of a match, on the exact virtual 60 Hz clock.
//
// Frame n reads floor(n * 1000 / 60) ms, so 800 ms and 1000 ms are exactly 48 and 60 frames: the
// strict tests of the opening pause and of each card's hold are still not passed at that reading
// and pass one frame later than the timeline drawn for real 16.67 ms frames. READY therefore opens
// in match frame 51 (not 50), each hold lasts 62 frames (not 61), the START beep comes 82 frames
// after READY's (not 81), and play is released in frame 214, the last frame the timeline allows.
#include <gtest/gtest.h>

#include "flow_common.h"

namespace quillon {
namespace {

using namespace flowtest;
using platform::KEY_ESCAPE;
using platform::KEY_SPACE;
namespace pt = platform::testing;

constexpr const char* kReady = "gfx2/ready.png";
constexpr const char* kStart = "gfx2/start.png";
constexpr const char* kGlow = "gfx2/starts.png";
constexpr const char* kBeep = "incbin::sfx2/bonus3.wav";

// The scales of an opening and of a closing, stepped in 32-bit floats; the tenth is exact.
std::vector<float> Steps(bool opening) {
  std::vector<float> out;
  float s = opening ? 0.0f : 1.0f;
  for (int i = 0; i < 9; ++i) {
    s = static_cast<float>(static_cast<double>(s) + (opening ? 1 : -1) * static_cast<double>(0.1f));
    out.push_back(s);
  }
  out.push_back(opening ? 1.0f : 0.0f);
  return out;
}

// The run is shared by the suite's tests.
struct FlowReadyRun : ::testing::Test {
  static inline std::unique_ptr<GameHarness> run;
  static inline int m1 = 0;
  const GameHarness& h = *run;
  static int M(int i) { return m1 + i - 1; }
  const std::vector<DrawCall>& Calls(int i) const { return h.DrawCallsAtLoop(M(i)); }
  int MatchFrameOf(const pt::AudioEvent& e) const { return LoopOfEvent(h, e) - m1 + 1; }

  static void SetUpTestSuite() {
    run = std::make_unique<GameHarness>();
    run->SkipIntro();
    m1 = StartMatchAt(*run, 2);
    run->StopAtLoop(M(220));
    run->Run();
    beeps = GameHarness::Audio("play", kBeep);
    stops = GameHarness::Audio("stop");
  }
  static void TearDownTestSuite() { run.reset(); }
  void SetUp() override { ASSERT_EQ(h.FramesRun(), h.AbsOfLoop(M(220))); }
  static inline std::vector<pt::AudioEvent> beeps, stops;
};

TEST_F(FlowReadyRun, CardsFollowTheTimelineOfThisClock) {
  EXPECT_EQ(h.AtLoop(M(1)).MitiempoPausa, ReadingInLoop(h, M(1)) + 800);
  // The pause: no card at all.
  for (int i = 1; i <= 50; ++i) {
    ASSERT_FALSE(Drew(Calls(i), kReady)) << i;
    ASSERT_FALSE(Drew(Calls(i), kGlow)) << i;
  }
  EXPECT_EQ(h.AtLoop(M(49)).ReadyEstado, ReadyEstadoPausa);
  EXPECT_EQ(h.AtLoop(M(50)).ReadyEstado, ReadyEstadoAbrirReady);

  struct Phase {
    int from;
    const char* card;
    std::vector<float> scales;  // empty: a hold at full height
    int to;
  };
  const Phase phases[] = {{51, kReady, Steps(true), 60},   {61, kReady, {}, 122},
                          {123, kReady, Steps(false), 132}, {133, kStart, Steps(true), 142},
                          {143, kStart, {}, 204},           {205, kStart, Steps(false), 214}};
  for (const Phase& p : phases) {
    for (int i = p.from; i <= p.to; ++i) {
      SCOPED_TRACE(i);
      const auto* card = First(Calls(i), p.card);
      ASSERT_NE(card, nullptr);
      const float want = p.scales.empty() ? 1.0f : p.scales[i - p.from];
      EXPECT_EQ(card->scaleY, want);
      EXPECT_EQ(card->scaleX, 1.0f);
      EXPECT_FALSE(Drew(Calls(i), p.card == kReady ? kStart : kReady));
    }
  }
  EXPECT_EQ(h.AtLoop(M(60)).ReadyEstado, ReadyEstadoMantenerReady);
  EXPECT_EQ(h.AtLoop(M(121)).ReadyEstado, ReadyEstadoMantenerReady);
  EXPECT_EQ(h.AtLoop(M(122)).ReadyEstado, ReadyEstadoCerrarReady);
  EXPECT_EQ(h.AtLoop(M(132)).ReadyEstado, ReadyEstadoAbrirStart);
  EXPECT_EQ(h.AtLoop(M(204)).ReadyEstado, ReadyEstadoCerrarStart);
  // Each hold armed its own deadline in its first frame.
  EXPECT_EQ(h.AtLoop(M(61)).Mtime, ReadingInLoop(h, M(61)) + 1000);
  EXPECT_EQ(h.AtLoop(M(143)).Mtime, ReadingInLoop(h, M(143)) + 1000);

  // Play is released while the START card's last closing frame is drawn.
  EXPECT_EQ(h.AtLoop(M(213)).empezar, 0);
  const auto& released = h.AtLoop(M(214));
  EXPECT_EQ(released.empezar, 1);
  EXPECT_EQ(released.ReadyRender, 0);
  EXPECT_EQ(released.ReadyEstado, ReadyEstadoFin);
  EXPECT_FLOAT_EQ(released.bx, 300);
  EXPECT_FALSE(Drew(Calls(214), "gfx2/superpelota.png"));
  // The ball first moves and shows in the next frame; no card from then on.
  EXPECT_FLOAT_EQ(h.AtLoop(M(215)).bx, 296);
  EXPECT_TRUE(Drew(Calls(215), "gfx2/superpelota.png"));
  for (int i = 215; i <= 220; ++i) EXPECT_FALSE(Drew(Calls(i), kGlow)) << i;
}

TEST_F(FlowReadyRun, EachCardBeepsOnItsOwnChannel) {
  ASSERT_EQ(beeps.size(), 2u);
  EXPECT_EQ(MatchFrameOf(beeps[0]), 51);
  EXPECT_EQ(MatchFrameOf(beeps[1]), 133);
  EXPECT_TRUE(beeps[0].allocated);
  EXPECT_TRUE(beeps[1].allocated);
  // canal1 is allocated before canal2; the two beeps overlap on them.
  EXPECT_LT(beeps[0].channel, beeps[1].channel);
  EXPECT_EQ(stops.size(), 1u);  // only the intro's channel
}

TEST_F(FlowReadyRun, CardDrawingLeavesAdditiveBlendAlphaThreeAndItsScale) {
  for (int i : {55, 90, 127, 136, 170, 208}) {
    SCOPED_TRACE(i);
    const auto& calls = Calls(i);
    int at = -1;
    for (int j = 0; j < static_cast<int>(calls.size()); ++j)
      if (calls[j].image == "incbin::gfx2/ready.png" || calls[j].image == "incbin::gfx2/start.png")
        at = j;
    ASSERT_GE(at, 0);
    ASSERT_LT(at + 3, static_cast<int>(calls.size()));
    // The card in the blending in force, then its two glows additive, about the screen centre,
    // stretched only upright.
    const DrawCall& card = calls[at];
    const float s = card.scaleY;
    EXPECT_EQ(card, (DrawCall{card.image, 0, 320, 240, 320, 240, 1, s, platform::ALPHABLEND, 3}));
    for (int k : {1, 2}) {
      EXPECT_EQ(calls[at + k], (DrawCall{"incbin::gfx2/starts.png", 0, 320, 240, 320, 240, 1, s,
                                         platform::LIGHTBLEND, 3}));
    }
    // The clock comes next and starts from that state: its first (leading) zero takes the
    // additive blending and the alpha of 3.
    const DrawCall& clock = calls[at + 3];
    EXPECT_EQ(clock.image, "incbin::gfx2/cero.png");
    EXPECT_EQ(clock.blend, platform::LIGHTBLEND);
    EXPECT_FLOAT_EQ(clock.alpha, 3);
  }
  // Without a card the clock's leading zero, the first drawing after the right paddle's glow,
  // takes the alpha blending the paddle leaves, at alpha 1.
  const auto& calls = Calls(20);
  int glow = -1;
  for (int j = 0; j < static_cast<int>(calls.size()); ++j)
    if (calls[j].image == "incbin::gfx2/graqueta2.png") glow = j;
  ASSERT_GE(glow, 0);
  ASSERT_LT(glow + 1, static_cast<int>(calls.size()));
  EXPECT_EQ(calls[glow + 1].image, "incbin::gfx2/cero.png");
  EXPECT_EQ(calls[glow + 1].blend, platform::ALPHABLEND);
  EXPECT_FLOAT_EQ(calls[glow + 1].alpha, 1);
}

TEST(FlowReady, TheSequenceRunsOnUnderAPauseAndCanReleasePlayThere) {
  GameHarness h;
  h.SkipIntro();
  const int m1 = StartMatchAt(h, 2);
  auto M = [&](int i) { return m1 + i - 1; };
  h.TapAtLoop(M(30), KEY_ESCAPE);
  h.StopAtLoop(M(230));
  ASSERT_FALSE(h.Run());
  EXPECT_EQ(h.AtLoop(M(30)).pausarjuego, 1);
  EXPECT_EQ(First(h.DrawCallsAtLoop(M(51)), kReady)->scaleY, 0.1f);
  EXPECT_EQ(h.AtLoop(M(213)).empezar, 0);
  EXPECT_EQ(h.AtLoop(M(214)).empezar, 1);
  EXPECT_EQ(h.AtLoop(M(230)).pausarjuego, 1);
  EXPECT_FLOAT_EQ(h.AtLoop(M(230)).bx, 300);
  EXPECT_TRUE(Drew(h.DrawCallsAtLoop(M(220)), "gfx2/superpelota.png"));
  // The pause menu stays on top of the cards.
  const auto names = Names(h.DrawCallsAtLoop(M(100)));
  EXPECT_LT(IndexOf(names, kReady), IndexOf(names, "gfx/back.png"));
}

TEST(FlowReady, ABeepStillSoundingIsNeitherRestartedNorCut) {
  GameHarness h;
  h.SkipIntro();
  const int m1 = StartMatchAt(h, 2);
  auto M = [&](int i) { return m1 + i - 1; };
  // Leave the match during its READY card and start the next one at once.
  h.TapAtLoop(M(52), KEY_ESCAPE);
  h.TapAtLoop(M(53), KEY_SPACE);  // Back To Menu
  const int n1 = StartMatchAt(h, M(55));
  auto N = [&](int i) { return n1 + i - 1; };
  h.StopAtLoop(N(140));
  ASSERT_FALSE(h.Run());
  ASSERT_EQ(h.AtLoop(M(54)).seleccion, SeleccionMenuPrincipal);
  // The frozen sequence starts over: the pause again, then READY from scale 0.1.
  EXPECT_EQ(h.AtLoop(N(1)).ReadyEstado, ReadyEstadoPausa);
  EXPECT_FALSE(Drew(h.DrawCallsAtLoop(N(50)), kReady));
  EXPECT_EQ(First(h.DrawCallsAtLoop(N(51)), kReady)->scaleY, 0.1f);
  // The first beep (1.7 s) outlasts the whole new opening: no second READY beep, no stop.
  const auto beeps = GameHarness::Audio("play", kBeep);
  ASSERT_EQ(beeps.size(), 2u);
  EXPECT_EQ(LoopOfEvent(h, beeps[0]), M(51));
  EXPECT_EQ(LoopOfEvent(h, beeps[1]), N(133));  // the START beep, on the other channel
  EXPECT_NE(beeps[0].channel, beeps[1].channel);
  EXPECT_EQ(GameHarness::Audio("stop").size(), 1u);  // the intro's channel only
}

}  // namespace
}  // namespace quillon
