// The intro, run whole on the virtual clock: its phases frame by frame, the flicker rolls, the
// skip by joystick or Space and what it leaves counted.
#include <algorithm>
#include <functional>
#include <vector>

#include "module_fixture.h"
#include "game/effects/estrellasM.h"
#include "game/effects/introgame.h"

namespace module_test {
namespace {

using namespace platform;

constexpr int kFadeFrames = 20;
constexpr int kFirstHold = 22;      // after the black frame and the fade-in
constexpr int kLastFullHold = 323;  // see NoInputRunsTheFullHold
constexpr int kSlideFrames = 46;

class EffectsIntro : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    Prepare();
  }
  // The start-up's part: the fixed star field, the intro's images, sound and channel.
  void Prepare() {
    LoadStars();
    quillon::Testrellas::crear(g->estrellasM);
    quillon::Testrellas2::crear(g->estrellasM);
    for (auto* list : {&g->estrellasM.listaestrellas, &g->estrellasM.listaestrellas2}) {
      for (auto& s : Deref(*list)) start.push_back({s->posx, s->posy});
    }
    LoadIntro();
  }
  void Fresh() {
    pt::SetFrameHook(nullptr);
    pt::Reset({});
    quillon::RegisterFiles();
    g = std::make_unique<quillon::Quillon>();
    Graphics(640, 480, 0);
    start.clear();
    frames.clear();
    Prepare();
  }
  void RunIntro(const std::function<void(int)>& script = {}) {
    pt::SetFrameHook([&, script](int f) {
      frames.push_back(pt::LastFrameDrawCalls());
      if (script) script(f);
    });
    quillon::CargarIntro(g->introgame, g->estrellasM);
    pt::SetFrameHook(nullptr);
  }
  const std::vector<pt::DrawCall>& Frame(int n) { return frames.at(n - 1); }
  int LastHoldFrame() { return static_cast<int>(frames.size()) - kSlideFrames; }

  // The six logo drawings that close a hold or slide-out frame.
  void ExpectLogo(const std::vector<pt::DrawCall>& calls, int xKL, int xG, float l1, float l2,
                  float l3, int frame) {
    ASSERT_EQ(calls.size(), 208u) << "frame " << frame;
    struct Row { const char* image; float x; int blend; float alpha; };
    const Row rows[] = {
        {"incbin::gfx2/kivar.png", float(xKL), ALPHABLEND, 0.2f},
        {"incbin::gfx2/kivar.png", float(xKL), LIGHTBLEND, l1},
        {"incbin::gfx2/lumosine.png", float(xKL), LIGHTBLEND, 0.3f},
        {"incbin::gfx2/lumosine.png", float(xKL), LIGHTBLEND, l2},
        {"incbin::gfx2/games.png", float(xG), LIGHTBLEND, 0.3f},
        {"incbin::gfx2/games.png", float(xG), LIGHTBLEND, l3},
    };
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(calls[202 + k],
                (pt::DrawCall{rows[k].image, 0, rows[k].x, 0, 0, 0, 1, 1, rows[k].blend, rows[k].alpha}))
          << "frame " << frame << " #" << k;
    }
  }
  static float Glow(const std::vector<pt::DrawCall>& calls, int layer) {
    return calls.at(203 + 2 * layer).alpha;
  }

  std::vector<std::pair<float, float>> start;
  std::vector<std::vector<pt::DrawCall>> frames;
};

// Deadline 350 + 5000: frame 322 reads exactly 5350 (not past), frame 323 reads 5366 and is
// still drawn and presented before the hold ends.
TEST_F(EffectsIntro, NoInputRunsTheFullHold) {
  RunIntro();
  ASSERT_EQ(static_cast<int>(frames.size()), 1 + kFadeFrames + 302 + kSlideFrames);
  EXPECT_EQ(LastHoldFrame(), kLastFullHold);
  EXPECT_EQ(g->introgame.tiempocumplido, 1);
  EXPECT_EQ(g->introgame.tiempoentrada, 5350);

  EXPECT_TRUE(Frame(1).empty());  // the black frame

  const float fade[kFadeFrames] = {0,          0.05f,      0.1f,       0.15f,      0.2f,
                                   0.25f,      0.3f,       0.35000002f, 0.40000004f, 0.45000005f,
                                   0.50000006f, 0.5500001f, 0.6000001f, 0.6500001f, 0.7000001f,
                                   0.7500001f, 0.80000013f, 0.85000014f, 0.90000015f, 0.95000017f};
  for (int k = 0; k < kFadeFrames; ++k) {
    const auto& calls = Frame(2 + k);
    ASSERT_EQ(calls.size(), 3u);
    const char* names[] = {"incbin::gfx2/kivar.png", "incbin::gfx2/lumosine.png",
                           "incbin::gfx2/games.png"};
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(calls[j], (pt::DrawCall{names[j], 0, 0, 0, 0, 0, 1, 1, ALPHABLEND, fade[k]}))
          << "fade-in frame " << k + 1;
    }
  }

  // The first hold frame: every star one vertical step from its start, at the fade's last alpha.
  const auto& first = Frame(kFirstHold);
  ASSERT_EQ(first.size(), 208u);
  for (int i = 0; i < 202; ++i) {
    const float step = i < 101 ? 2.0f : 1.0f;
    EXPECT_EQ(first[i], (pt::DrawCall{"incbin::gfx/star1.png", 0, start[i].first,
                                      start[i].second - step, 0, 0, 0.4f, 0.4f, LIGHTBLEND,
                                      0.95000017f}))
        << i;
  }
  EXPECT_EQ(Frame(kFirstHold + 1)[0].alpha, 1.0f);

  // Hold frames: the blend and alpha table, levels at their floor or full.
  for (int f = kFirstHold; f <= kLastFullHold; ++f) {
    const auto& calls = Frame(f);
    const float l1 = Glow(calls, 0), l2 = Glow(calls, 1), l3 = Glow(calls, 2);
    EXPECT_TRUE(l1 == 0.3f || l1 == 1.0f) << f;
    EXPECT_TRUE(l2 == 0.4f || l2 == 1.0f) << f;
    EXPECT_TRUE(l3 == 0.4f || l3 == 1.0f) << f;
    ExpectLogo(calls, 0, 0, l1, l2, l3, f);
  }

  // Slide-out: 46 frames, the levels frozen, the first two layers right, the third left.
  const auto& last = Frame(kLastFullHold);
  for (int k = 1; k <= kSlideFrames; ++k) {
    ExpectLogo(Frame(kLastFullHold + k), 14 * (k - 1), -16 * (k - 1), Glow(last, 0),
               Glow(last, 1), Glow(last, 2), kLastFullHold + k);
  }
  EXPECT_EQ(g->introgame.posx, 644);
  EXPECT_EQ(g->introgame.posgx, -736);

  EXPECT_EQ(CurrentDrawState(), (DrawState{LIGHTBLEND, 1, 1, 1}));

  // The sound runs on canal3 from the black frame until the hold ends.
  const pt::AudioEvent* play = nullptr;
  const pt::AudioEvent* stop = nullptr;
  for (const auto& e : pt::AudioLog()) {
    if (e.what == "play") play = &e;
    if (e.what == "stop") stop = &e;
  }
  ASSERT_NE(play, nullptr);
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(play->sound, SoundName(g->introgame.neon));
  EXPECT_TRUE(play->allocated);
  EXPECT_EQ(play->frame, 1);
  EXPECT_EQ(stop->channel, play->channel);
  EXPECT_EQ(stop->frame, kLastFullHold);
  EXPECT_EQ(ChannelPlaying(g->introgame.canal3), 0);
}

// Every roll is one Rand(7, 10) / 10 (integer division) on its layer's own clock: 35 ms for the
// first layer, 50 ms for the others; nothing else in the intro draws a random number.
TEST_F(EffectsIntro, FlickerRollsFollowTheClockAndTheGenerator) {
  RunIntro();
  const long long steps = pt::RandomSteps();
  std::vector<std::vector<float>> seen;
  for (int f = kFirstHold; f <= kLastFullHold; ++f) {
    seen.push_back({Glow(Frame(f), 0), Glow(Frame(f), 1), Glow(Frame(f), 2)});
  }

  pt::Reset({});
  for (int i = 0; i < 404; ++i) Rnd(1);  // the star fill
  const int period[3] = {35, 50, 50};
  const float floor[3] = {0.3f, 0.4f, 0.4f};
  int deadline[3] = {0, 0, 0};
  float level[3] = {0, 0, 0};
  int rolls = 0;
  for (int f = kFirstHold; f <= kLastFullHold; ++f) {
    const int now = (f - 1) * 1000 / 60;
    for (int l = 0; l < 3; ++l) {
      if (now > deadline[l]) {
        level[l] = static_cast<float>(Rand(7, 10) / 10);
        deadline[l] = now + period[l];
        ++rolls;
      }
      level[l] = std::max(level[l], floor[l]);
      ASSERT_EQ(seen[f - kFirstHold][l], level[l]) << "frame " << f << " layer " << l;
    }
  }
  EXPECT_GT(rolls, 200);  // about every 3rd frame for the first layer, every 4th for the others
  EXPECT_EQ(pt::RandomSteps(), steps);
}

// A Space press ends the hold at the end of the frame in which it is read; the slide-out always
// plays whole. Presses the hold never asks for stay counted.
TEST_F(EffectsIntro, SpaceCutsTheHoldShortOnlyWhileItIsAsked) {
  struct Case { int pressAt; int lastHold; int pending; };
  const Case cases[] = {
      {5, kFirstHold, 0},            // during the fade-in: a one-frame hold, 68 frames in all
      {kFirstHold, kFirstHold, 0},
      {100, 100, 0},
      {kLastFullHold, kLastFullHold, 1},  // the time-out frame asks nothing
      {340, kLastFullHold, 1},            // the slide-out reads no input
  };
  for (const Case& c : cases) {
    Fresh();
    RunIntro([&](int f) {
      if (f == c.pressAt) pt::KeyEvent(KEY_SPACE, true);
      if (f == c.pressAt + 1) pt::KeyEvent(KEY_SPACE, false);
      if (f == 50) pt::KeyEvent(KEY_ESCAPE, true);
    });
    EXPECT_EQ(LastHoldFrame(), c.lastHold) << "press at " << c.pressAt;
    EXPECT_EQ(static_cast<int>(frames.size()), c.lastHold + kSlideFrames);
    EXPECT_EQ(KeyHit(KEY_SPACE), c.pending) << "press at " << c.pressAt;
    EXPECT_EQ(KeyHit(KEY_ESCAPE), 1);  // never asked by the intro
  }
  // The shortest intro: 1 + 20 + 1 + 46 frames.
  Fresh();
  RunIntro([&](int f) { if (f == 3) pt::KeyEvent(KEY_SPACE, true); });
  EXPECT_EQ(frames.size(), 68u);
}

TEST_F(EffectsIntro, JoystickButtonIsAskedFirstAndLeavesSpacePending) {
  const int dev = pt::AttachVirtualJoystick();
  ASSERT_GE(JoyCount(), 1);
  // Held down since the fade-in: seen at the first hold frame's query.
  RunIntro([&](int f) { if (f == 5) pt::SetJoystickButton(dev, 0, true); });
  EXPECT_EQ(frames.size(), 68u);

  Fresh();
  const int dev2 = pt::AttachVirtualJoystick();
  JoyCount();
  RunIntro([&](int f) {
    if (f == 30) {
      pt::SetJoystickButton(dev2, 0, true);
      pt::KeyEvent(KEY_SPACE, true);
    }
  });
  EXPECT_EQ(LastHoldFrame(), 30);
  EXPECT_EQ(KeyHit(KEY_SPACE), 1);  // left for the main menu's confirm
}

}  // namespace
}  // namespace module_test
