#pragma once
// Shared set-up of the game modules' unit tests: a fresh platform, the built-in files registered,
// an offscreen display, and only the images, sounds and objects each module needs.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/Quillon.h"
#include "game/startup/startup.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "support/draw_state.h"

namespace module_test {

namespace pt = platform::testing;
using quillon::testing::CurrentDrawState;
using quillon::testing::DrawState;

class ModuleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    pt::Reset({});
    quillon::RegisterFiles();
    g = std::make_unique<quillon::Quillon>();
    platform::Graphics(640, 480, 0);
  }
  void TearDown() override {
    pt::SetFrameHook(nullptr);
    pt::Reset({});
  }

  void LoadStars() {
    auto& e = g->estrellasM;
    Load({"gfx/star1.png"});
    e.listaestrellas = platform::CreateList<quillon::Testrellas>();
    e.listaestrellas2 = platform::CreateList<quillon::Testrellas>();
  }
  void LoadWaves() {
    Load({"gfx2/ondamorada.png", "gfx2/ondaazul.png", "gfx2/ondaroja.png", "gfx2/gondamorada.png",
          "gfx2/gondaazul.png", "gfx2/gondaroja.png", "gfx2/linea.png"});
    g->twaveF.ListaO = platform::CreateList<quillon::LanzarOnda>();
  }
  void LoadDigits() {
    Load({"gfx2/cero.png", "gfx2/uno.png", "gfx2/dos.png", "gfx2/tres.png", "gfx2/cuatro.png",
          "gfx2/cinco.png", "gfx2/seis.png", "gfx2/siete.png", "gfx2/ocho.png", "gfx2/nueve.png",
          "gfx2/puntos.png"});
  }
  void LoadTrail() {
    auto& t = g->testelaBola;
    Load({"gfx2/energiaesfera2.png"});
    t.pposx.assign(20, 0);
    t.pposy.assign(20, 0);
    t.ppesc.assign(20, 0.0f);
  }
  void LoadIntro() {
    Load({"gfx2/kivar.png", "gfx2/lumosine.png", "gfx2/games.png", "sfx2/neon.wav"});
    g->introgame.canal3 = platform::AllocChannel();
  }
  // A match's paddles and ball on their real images, and the sounds of play.
  void LoadMatch() {
    Load({"gfx2/raqueta1.png", "gfx2/graqueta1.png", "gfx2/raqueta2.png", "gfx2/graqueta2.png",
          "gfx2/superpelota.png", "gfx2/gsuperpelota.png", "sfx2/ping.wav", "sfx2/pong.wav",
          "sfx2/gol.wav", "sfx2/rebote.wav"});
    ASSERT_TRUE(g->nraqueta1 && g->nraqueta2 && g->superpelota && g->gsuperpelota);
    g->raqueta1 = std::make_unique<quillon::TRaqueta1>(quillon::Side::Left, g->nraqueta1, g->ggraqueta1);
    g->raqueta2 = std::make_unique<quillon::TRaqueta2>(quillon::Side::Right, g->nraqueta2, g->ggraqueta2);
    g->pelota = std::make_unique<quillon::Tball>(g->superpelota, g->gsuperpelota);
  }

  // Files of the asset table, each into its variable.
  void Load(std::initializer_list<const char*> files) {
    for (const char* f : files) quillon::LoadAsset(*g, f);
  }

  quillon::Tball& ball() { return *g->pelota; }
  quillon::TRaqueta1& left() { return *g->raqueta1; }
  quillon::TRaqueta2& right() { return *g->raqueta2; }

  // The ball's sections over this match's paddles, flags, waves, sounds and scores.
  void LeftContact() { ball().PaddleContact(left(), g->mdireccion, g->twaveF, g->sonido); }
  void RightContact() { ball().PaddleContact(right(), g->mdireccion, g->twaveF, g->sonido); }
  void WallsGoalsServe() { ball().WallsGoalsServe(g->twaveF, g->sonido, g->ScorePlayer1, g->ScorePlayer2); }
  void UpdateBall() {
    ball().update(left(), right(), g->mdireccion, g->twaveF, g->sonido, g->ScorePlayer1,
                  g->ScorePlayer2);
  }

  // Draw calls of the frame being built, from index `from` on.
  static std::vector<pt::DrawCall> DrawnSince(std::size_t from) {
    const auto& all = pt::CurrentDrawCalls();
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
  }

  // Sounds started since the fixture began, by name, with whether each took a fresh channel.
  struct Play {
    std::string sound;
    int channel;
    bool allocated;
  };
  static std::vector<Play> Plays() {
    std::vector<Play> out;
    for (const auto& e : pt::AudioLog())
      if (e.what == "play") out.push_back({e.sound, e.channel, e.allocated});
    return out;
  }
  std::string Name(const platform::Sound& s) { return platform::SoundName(s); }

  std::unique_ptr<quillon::Quillon> g;
};

}  // namespace module_test
