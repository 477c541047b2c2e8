// Wave bursts: the emitter's state machine on the virtual clock, and how a wave is drawn and aged.
#include <functional>
#include <string>
#include <vector>

#include "module_fixture.h"
#include "game/effects/TwaveF.h"

namespace module_test {
namespace {

using namespace platform;
using quillon::LanzarOnda;

struct Spawn {
  int ms;
  float x, y;
  std::string ring;
};

class EffectsWaves : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    LoadWaves();
    Flip(-1);  // the clock leaves 0, as it has long done when a match runs
  }

  void Request(float x, float y, int colour) {
    quillon::ActivarOnda(g->twaveF, x, y, colour);
  }

  // Runs `frames` match frames: `impact` (the ball's update) may request, then the emitter, the
  // drawing pass and the flip. Every spawned wave is noted with the clock of its frame.
  void Run(int frames, const std::function<void(int ms)>& impact = {}) {
    for (int i = 0; i < frames; ++i) {
      const int ms = MilliSecs();
      if (impact) impact(ms);
      auto& list = Deref(g->twaveF.ListaO);
      std::shared_ptr<LanzarOnda> last = list.Count() ? list.Last() : nullptr;
      quillon::ChorroOndas(g->twaveF);
      if (list.Count() && list.Last() != last) {
        auto& w = *list.Last();
        spawns.push_back({ms, w.x, w.y, ImageName(w.imagen)});
      }
      quillon::RenderOnda(g->twaveF);
      Flip(-1);
    }
  }

  std::vector<Spawn> spawns;
};

TEST_F(EffectsWaves, BurstIsThreeWavesMoreThan100msApartFirstInTheImpactFrame) {
  ASSERT_EQ(MilliSecs(), 16);
  Run(40, [&](int ms) { if (ms == 16) Request(100, 200, quillon::ColorOndaRoja); });
  ASSERT_EQ(spawns.size(), 3u);
  // Frames at 16, 33, ..., 116, 133: 116 is not past the deadline 116.
  EXPECT_EQ(spawns[0].ms, 16);
  EXPECT_EQ(spawns[1].ms, 133);
  EXPECT_EQ(spawns[2].ms, 250);
  for (auto& s : spawns) {
    EXPECT_EQ(s.x, 100.0f);
    EXPECT_EQ(s.y, 200.0f);
    EXPECT_EQ(s.ring, "incbin::gfx2/ondaroja.png");
  }
  EXPECT_EQ(g->twaveF.lanzando, 0);
  EXPECT_EQ(g->twaveF.ondatiempo2, 0);
  EXPECT_EQ(g->twaveF.ondatiempo, 350);
}

TEST_F(EffectsWaves, RequestWhilePendingOnlyMovesTheRemainingWaves) {
  Run(20, [&](int ms) {
    if (ms == 16) Request(100, 200, quillon::ColorOndaAzul);
    if (ms == 66) {
      Request(300, 50, quillon::ColorOndaMorada);
      EXPECT_EQ(g->twaveF.ondatiempo2, 1);  // the request leaves the count
      EXPECT_EQ(g->twaveF.ondatiempo, 116);  // and the deadline
    }
  });
  ASSERT_EQ(spawns.size(), 3u);
  EXPECT_EQ(spawns[0].ring, "incbin::gfx2/ondaazul.png");
  EXPECT_EQ(spawns[0].x, 100.0f);
  for (int i : {1, 2}) {
    EXPECT_EQ(spawns[i].ring, "incbin::gfx2/ondamorada.png");
    EXPECT_EQ(spawns[i].x, 300.0f);
    EXPECT_EQ(spawns[i].y, 50.0f);
  }
  EXPECT_EQ(spawns[2].ms, 250);
}

TEST_F(EffectsWaves, RequestInTheFrameOfTheThirdWaveGivesNoBurstOfItsOwn) {
  Run(80, [&](int ms) {
    if (ms == 16) Request(100, 200, quillon::ColorOndaRoja);
    if (ms == 250) Request(500, 400, quillon::ColorOndaAzul);
  });
  ASSERT_EQ(spawns.size(), 3u);
  EXPECT_EQ(spawns[2].ms, 250);
  EXPECT_EQ(spawns[2].x, 500.0f);
  EXPECT_EQ(spawns[2].ring, "incbin::gfx2/ondaazul.png");
  EXPECT_EQ(g->twaveF.lanzando, 0);
}

TEST_F(EffectsWaves, ImpactSoonAfterABurstWaitsForTheDeadline) {
  Run(40, [&](int ms) {
    if (ms == 16) Request(100, 200, quillon::ColorOndaRoja);
    if (ms == 300) Request(10, 20, quillon::ColorOndaRoja);  // 50 ms after the third wave
  });
  ASSERT_EQ(spawns.size(), 6u);
  EXPECT_EQ(spawns[3].ms, 366);  // the first frame past 250 + 100
  EXPECT_EQ(spawns[4].ms, 483);
  EXPECT_EQ(spawns[5].ms, 600);
}

// Outside match frames nothing is called; the next match's set-up empties the list but the
// burst goes on at once, at the old point and colour.
TEST_F(EffectsWaves, PendingBurstSurvivesTheEndOfAMatch) {
  Run(3, [&](int ms) { if (ms == 16) Request(100, 200, quillon::ColorOndaMorada); });
  ASSERT_EQ(spawns.size(), 1u);
  for (int i = 0; i < 200; ++i) Flip(-1);  // winner screen, menus
  ClearList(g->twaveF.ListaO);
  EXPECT_EQ(g->twaveF.lanzando, 1);
  const int resumed = MilliSecs();
  Run(20);
  ASSERT_EQ(spawns.size(), 3u);
  EXPECT_EQ(spawns[1].ms, resumed);
  EXPECT_EQ(spawns[1].x, 100.0f);
  EXPECT_EQ(spawns[1].ring, "incbin::gfx2/ondamorada.png");
  EXPECT_EQ(spawns[2].x, 100.0f);
}

TEST_F(EffectsWaves, ColourCodesPickTheirSheets) {
  struct Case { int code; const char* ring; const char* glow; };
  for (const Case& c : {Case{1, "ondaazul", "gondaazul"}, Case{2, "ondaroja", "gondaroja"},
                        Case{4, "ondamorada", "gondamorada"}}) {
    LanzarOnda::crear(g->twaveF, 1, 2, c.code);
    auto& w = *Deref(g->twaveF.ListaO).Last();
    EXPECT_EQ(ImageName(w.imagen), std::string("incbin::gfx2/") + c.ring + ".png");
    EXPECT_EQ(ImageName(w.glow), std::string("incbin::gfx2/") + c.glow + ".png");
    EXPECT_EQ(w.frame, 0);
  }
  EXPECT_EQ(CountList(g->twaveF.ListaO), 3);
  // No sheets exist for another code: nothing is spawned for it.
  for (int code : {0, 3, 5}) quillon::CrearOndaExpansiva(g->twaveF, 1, 2, code);
  EXPECT_EQ(CountList(g->twaveF.ListaO), 3);
}

// One wave: 25 drawings, one cell per frame, ring, glow and two shines, additive, at scale 2.2
// about the cell centre, with the alpha in force; removed after cell 24.
TEST_F(EffectsWaves, WaveIsDrawnTwentyFiveTimesThenRemoved) {
  quillon::CrearOndaExpansiva(g->twaveF, 123.5f, 45.25f, quillon::ColorOndaRoja);
  for (int cell = 0; cell < 25; ++cell) {
    ASSERT_EQ(CountList(g->twaveF.ListaO), 1);
    SetAlpha(0.75f);
    SetBlend(SOLIDBLEND);
    SetScale(3, 3);
    const std::size_t before = pt::CurrentDrawCalls().size();
    quillon::RenderOnda(g->twaveF);
    std::vector<pt::DrawCall> want;
    for (const char* name : {"ondaroja", "gondaroja", "linea", "linea"})
      want.push_back({"incbin::gfx2/" + std::string(name) + ".png", cell, 123.5f, 45.25f, 50, 50,
                      2.2f, 2.2f, LIGHTBLEND, 0.75f});
    EXPECT_EQ(DrawnSince(before), want);
    EXPECT_EQ(CurrentDrawState(), (DrawState{ALPHABLEND, 0.75f, 1, 1}));
    Flip(-1);
  }
  EXPECT_EQ(CountList(g->twaveF.ListaO), 0);

  // With no live wave the pass draws nothing and leaves the state alone.
  SetBlend(SHADEBLEND);
  SetScale(0.5f, 2);
  quillon::RenderOnda(g->twaveF);
  EXPECT_TRUE(pt::CurrentDrawCalls().empty());
  EXPECT_EQ(CurrentDrawState(), (DrawState{SHADEBLEND, 0.75f, 0.5f, 2}));
}

TEST_F(EffectsWaves, LiveWavesAreDrawnOldestFirstAndEachRestoresTheState) {
  quillon::CrearOndaExpansiva(g->twaveF, 10, 10, quillon::ColorOndaAzul);
  quillon::RenderOnda(g->twaveF);
  quillon::CrearOndaExpansiva(g->twaveF, 20, 20, quillon::ColorOndaMorada);
  Flip(-1);
  quillon::RenderOnda(g->twaveF);
  auto calls = pt::CurrentDrawCalls();
  ASSERT_EQ(calls.size(), 8u);
  EXPECT_EQ(calls[0].image, "incbin::gfx2/ondaazul.png");
  EXPECT_EQ(calls[0].frame, 1);
  EXPECT_EQ(calls[4].image, "incbin::gfx2/ondamorada.png");
  EXPECT_EQ(calls[4].frame, 0);
  // The second wave's ring is drawn at scale 2.2 again after the first restored 1.
  EXPECT_EQ(calls[4].scaleX, 2.2f);
}

}  // namespace
}  // namespace module_test
