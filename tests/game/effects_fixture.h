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

namespace effects_test {

namespace pt = platform::testing;

inline platform::Image Img(const std::string& name) {
  return platform::LoadImage("incbin::" + name, -1);
}
inline platform::Image Sheet(const std::string& name) {
  return platform::LoadAnimImage("incbin::" + name, 100, 100, 0, 25, -1);
}

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pt::Reset({});
    quillon::RegistrarArchivos();
    g = std::make_unique<quillon::Quillon>();
    platform::Graphics(640, 480, 0);
  }
  void TearDown() override {
    pt::SetFrameHook(nullptr);
    pt::Reset({});
  }

  void LoadStars() {
    auto& e = g->estrellasM;
    e.estrella = Img("gfx/star1.png");
    e.listaestrellas = platform::CreateList<quillon::Testrellas>();
    e.listaestrellas2 = platform::CreateList<quillon::Testrellas>();
  }
  void LoadWaves() {
    auto& w = g->twaveF;
    w.Omorada = Sheet("gfx2/ondamorada.png");
    w.Oazul = Sheet("gfx2/ondaazul.png");
    w.Oroja = Sheet("gfx2/ondaroja.png");
    w.gOmorada = Sheet("gfx2/gondamorada.png");
    w.gOazul = Sheet("gfx2/gondaazul.png");
    w.gOroja = Sheet("gfx2/gondaroja.png");
    w.brillo = Sheet("gfx2/linea.png");
    w.ListaO = platform::CreateList<quillon::LanzarOnda>();
  }
  void LoadDigits() {
    auto& p = g->puntuacion;
    p.cero = Img("gfx2/cero.png");
    p.uno = Img("gfx2/uno.png");
    p.dos = Img("gfx2/dos.png");
    p.tres = Img("gfx2/tres.png");
    p.cuatro = Img("gfx2/cuatro.png");
    p.cinco = Img("gfx2/cinco.png");
    p.seis = Img("gfx2/seis.png");
    p.siete = Img("gfx2/siete.png");
    p.ocho = Img("gfx2/ocho.png");
    p.nueve = Img("gfx2/nueve.png");
    g->treloj.dospuntos = Img("gfx2/puntos.png");
  }
  void LoadTrail() {
    auto& t = g->testelaBola;
    t.energiaesfera = Img("gfx2/energiaesfera2.png");
    t.pposx.assign(20, 0);
    t.pposy.assign(20, 0);
    t.ppesc.assign(20, 0.0f);
  }
  void LoadIntro() {
    auto& in = g->introgame;
    in.kivar = Img("gfx2/kivar.png");
    in.lumosine = Img("gfx2/lumosine.png");
    in.games = Img("gfx2/games.png");
    in.neon = platform::LoadSound("incbin::sfx2/neon.wav", 0);
    in.canal3 = platform::AllocChannel();
  }

  // Draw calls of the frame being built, from index `from` on.
  static std::vector<pt::DrawCall> DrawnSince(std::size_t from) {
    const auto& all = pt::CurrentDrawCalls();
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
  }

  std::unique_ptr<quillon::Quillon> g;
};

}  // namespace effects_test
