#pragma once
// Shared set-up of the effects' unit tests: a fresh platform, the built-in files registered, an
// offscreen display, and only the images each effect needs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/flow/Quillon.h"
#include "game/startup/startup.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "support/draw_state.h"

namespace effects_test {

namespace pt = platform::testing;
using quillon::testing::CurrentDrawState;
using quillon::testing::DrawState;

class EffectsTest : public ::testing::Test {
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

  // Files of the asset table, each into its variable.
  void Load(std::initializer_list<const char*> files) {
    for (const char* f : files) quillon::LoadAsset(*g, f);
  }

  // Draw calls of the frame being built, from index `from` on.
  static std::vector<pt::DrawCall> DrawnSince(std::size_t from) {
    const auto& all = pt::CurrentDrawCalls();
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
  }

  std::unique_ptr<quillon::Quillon> g;
};

}  // namespace effects_test
