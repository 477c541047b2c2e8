// The match set-up, the playing field, the maker's banner and the winner screen, run on their own
// over a started-up game.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/Quillon.h"
#include "game/startup/startup.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "support/draw_state.h"

namespace quillon {
namespace {

using namespace platform;
namespace pt = platform::testing;
using quillon::testing::CurrentDrawState;
using quillon::testing::DrawState;

// Each test gets a fresh game object, a reset test platform, start-up, a 640x480 window and the
// created objects, in that order. TearDown closes the graphics again.
struct FlowSetup : ::testing::Test {
  std::unique_ptr<Quillon> g = std::make_unique<Quillon>();
  void SetUp() override {
    pt::Reset({});
    Startup(*g);
    Graphics(640, 480, 0, 60, 0);
    CreateObjects(*g);
  }
  void TearDown() override { EndGraphics(); }

  // Draw calls name their images with the 8-character prefix "incbin::". Drawn strips it, so order
  // checks can use plain file paths.
  std::vector<std::string> Drawn() const {
    std::vector<std::string> out;
    for (const auto& c : pt::CurrentDrawCalls()) out.push_back(c.image.substr(8));
    return out;
  }
};

// Every field the set-up touches, and many it must not touch, is first set to an unusual value.
// iniciarJuego must then reset the first group to the start values and leave the second group as
// it is.
TEST_F(FlowSetup, MatchSetUpResetsExactlyItsList) {
  Quillon& q = *g;
  q.seleccion = SeleccionMenuNivel;
  q.salir = 1, q.Tantos = 21, q.Nplayers = 2, q.ScorePlayer1 = 5, q.ScorePlayer2 = 6;
  q.pausarjuego = 1, q.abandono = 1, q.empezar = 1, q.lanzarReady = 0;
  q.Mimenu->opcion = 3, q.Minivel->opcion = 4, q.continuar->opcion = 2;
  q.Mimenu->pausa = q.Minivel->pausa = q.continuar->pausa = -5;
  q.raqueta1->y = 100, q.raqueta2->y = 50;
  Tball& b = *q.pelota;
  b.bx = 10, b.by = 20, b.sx = 7, b.sy = -3, b.incremento = 2;
  b.azarx = 0.5f, b.azary = 0.625f, b.ballframe = 7, b.timeframe = 123, b.dirframe = 1;
  // A live wave is added so the test can check that the set-up empties the wave list.
  CrearOndaExpansiva(q.twaveF, 100, 100, ColorOndaAzul);
  ASSERT_EQ(CountList(q.twaveF.ListaO), 1);
  q.testelaBola.pposx.assign(20, 77);
  q.testelaBola.pposy.assign(20, 88);
  q.treloj.segundos = 12, q.treloj.minutos = 3, q.treloj.horas = 1, q.treloj.milise = 777;
  q.mdireccion = {1, 1, 9};
  q.twaveF.lanzando = 1, q.twaveF.ondatiempo = 55, q.twaveF.ondatiempo2 = 2;
  q.twaveF.PelotazoX = 1, q.twaveF.PelotazoY = 2, q.twaveF.PelotazoC = 4;
  q.readyM.ReadyEstado = 5, q.readyM.escala = 0.5f, q.readyM.tempor = 9, q.readyM.Mtime = 10;
  q.readyM.ReadyRender = 1, q.readyM.CrearAviso = 1, q.readyM.MitiempoPausa = 11;
  // The first star's x and the generator state are recorded to show the set-up neither moves stars
  // nor draws random numbers.
  const float starX = q.estrellasM.listaestrellas->First()->posx;
  const int rnd = pt::RandomState();

  // The clock is read before and after the call so the menus' pause deadlines can be bounded: each
  // must be 160 ms past some reading taken during the call.
  const int before = MilliSecs();
  iniciarJuego(q);
  const int after = MilliSecs();

  EXPECT_EQ(q.salir, 0);
  // The points target goes back to 7 and the player count goes back to 1, whatever they were.
  EXPECT_EQ(q.Tantos, 7);
  EXPECT_EQ(q.Nplayers, 1);
  EXPECT_EQ(q.ScorePlayer1, 0);
  EXPECT_EQ(q.ScorePlayer2, 0);
  EXPECT_EQ(q.pausarjuego, 0);
  EXPECT_EQ(q.abandono, 0);
  EXPECT_EQ(q.empezar, 0);
  EXPECT_EQ(q.lanzarReady, 1);
  for (int* opcion : {&q.Mimenu->opcion, &q.Minivel->opcion, &q.continuar->opcion})
    EXPECT_EQ(*opcion, 1);
  for (int pausa : {q.Mimenu->pausa, q.Minivel->pausa, q.continuar->pausa}) {
    EXPECT_GE(pausa, before + 160);
    EXPECT_LE(pausa, after + 160);
  }
  EXPECT_FLOAT_EQ(q.raqueta1->y, 240);
  EXPECT_FLOAT_EQ(q.raqueta1->x, 16);
  EXPECT_FLOAT_EQ(q.raqueta2->y, 240);
  EXPECT_FLOAT_EQ(q.raqueta2->x, 590);
  EXPECT_FLOAT_EQ(b.bx, 300);
  EXPECT_FLOAT_EQ(b.by, 240);
  EXPECT_FLOAT_EQ(b.sx, -4);
  EXPECT_FLOAT_EQ(b.sy, 4);
  EXPECT_FLOAT_EQ(b.incremento, 0);
  EXPECT_EQ(CountList(q.twaveF.ListaO), 0);
  EXPECT_EQ(q.testelaBola.pposx, std::vector<int>(20, -30));
  EXPECT_EQ(q.testelaBola.pposy, std::vector<int>(20, -30));

  // Left alone.
  EXPECT_EQ(q.seleccion, SeleccionMenuNivel);
  EXPECT_FLOAT_EQ(b.azarx, 0.5f);
  EXPECT_FLOAT_EQ(b.azary, 0.625f);
  EXPECT_EQ(b.ballframe, 7);
  EXPECT_EQ(b.timeframe, 123);
  EXPECT_EQ(b.dirframe, 1);
  EXPECT_EQ(q.treloj.segundos, 12);
  EXPECT_EQ(q.treloj.minutos, 3);
  EXPECT_EQ(q.treloj.horas, 1);
  EXPECT_EQ(q.treloj.milise, 777);
  EXPECT_EQ(q.mdireccion.horizontal, 1);
  EXPECT_EQ(q.mdireccion.daleangulo, 1);
  EXPECT_EQ(q.mdireccion.acambiar, 9);
  // A pending wave burst, its count and its deadline survive the set-up, even though the wave list
  // itself is emptied.
  EXPECT_EQ(q.twaveF.lanzando, 1);
  EXPECT_EQ(q.twaveF.ondatiempo, 55);
  EXPECT_EQ(q.twaveF.ondatiempo2, 2);
  EXPECT_FLOAT_EQ(q.twaveF.PelotazoC, 4);
  EXPECT_EQ(q.readyM.ReadyEstado, 5);
  EXPECT_FLOAT_EQ(q.readyM.escala, 0.5f);
  EXPECT_EQ(q.readyM.ReadyRender, 1);
  EXPECT_EQ(q.readyM.CrearAviso, 1);
  EXPECT_EQ(q.readyM.MitiempoPausa, 11);
  EXPECT_FLOAT_EQ(q.estrellasM.listaestrellas->First()->posx, starX);
  // The generator state is unchanged and nothing is drawn, so the set-up makes no random draws and
  // no drawing calls.
  EXPECT_EQ(pt::RandomState(), rnd);
  EXPECT_TRUE(pt::CurrentDrawCalls().empty());
}

// With 1 player the right label is the computer's, with 2 it is player two's, and any other count
// gets no right label.
TEST_F(FlowSetup, FieldDrawsBannerLabelsFieldAndDoubleGlow) {
  struct Case {
    int nplayers;
    const char* right;  // nullptr: no right label
  };
  for (const Case& c : {Case{1, "gfx2/ledcomputer.png"}, Case{2, "gfx2/ledplayer2.png"},
                        Case{3, nullptr}}) {
    SCOPED_TRACE(c.nplayers);
    Cls();
    g->Nplayers = c.nplayers;
    // The banner and labels take whatever blending and alpha are in force.
    SetBlend(LIGHTBLEND);
    SetAlpha(0.5f);
    SetScale(2, 3);
    // The banner and labels are drawn with the blend and alpha in force, at their own scales. The
    // field is then drawn with ALPHABLEND and its glow twice with LIGHTBLEND, all at scale 1.
    DibujarCampo(*g);
    const auto call = [](const std::string& file, float x, float y, float scale, int blend) {
      return pt::DrawCall{"incbin::" + file, 0, x, y, 0, 0, scale, scale, blend, 0.5f};
    };
    std::vector<pt::DrawCall> want = {call("gfx2/brantomex.png", 190, 450, 0.6f, LIGHTBLEND),
                                      call("gfx2/ledplayer1.png", 30, 0, 0.4f, LIGHTBLEND)};
    if (c.right) want.push_back(call(c.right, 460, 0, 0.4f, LIGHTBLEND));
    want.push_back(call("gfx2/campo.png", 0, 0, 1, ALPHABLEND));
    want.push_back(call("gfx2/glowcampo.png", 0, 0, 1, LIGHTBLEND));
    want.push_back(call("gfx2/glowcampo.png", 0, 0, 1, LIGHTBLEND));
    EXPECT_EQ(pt::CurrentDrawCalls(), want);
    // The field pass leaves ALPHABLEND and scale 1, but the alpha of 0.5 set before the call stays
    // in force.
    EXPECT_EQ(CurrentDrawState(), (DrawState{ALPHABLEND, 0.5f, 1, 1}));
  }
}

// The banner is drawn at scale 0.6 and only the scale is put back to 1 afterwards. The LIGHTBLEND
// and alpha of 0.25 set before the call are left as they were.
TEST_F(FlowSetup, MakersBannerRestoresOnlyTheScale) {
  SetBlend(LIGHTBLEND);
  SetAlpha(0.25f);
  SetScale(1, 1);
  LogoKivarLumosine(*g);
  EXPECT_EQ(pt::CurrentDrawCalls(),
            (std::vector<pt::DrawCall>{{"incbin::gfx2/kivarlumosinegames.png", 0, 190, 420, 0, 0,
                                        0.6f, 0.6f, LIGHTBLEND, 0.25f}}));
  EXPECT_EQ(CurrentDrawState(), (DrawState{LIGHTBLEND, 0.25f, 1, 1}));
}

// The plaque goes at x 70 only when player one has more points. Wins by player two and every tie,
// including 0:0, put it at x 400.
TEST_F(FlowSetup, WinnerPlaqueStandsOnTheWinnersSideRightOnEqualScores) {
  struct Case {
    int p1, p2;
    float x;
  };
  for (const Case& c : {Case{7, 3, 70}, Case{3, 7, 400}, Case{4, 4, 400}, Case{0, 0, 400}}) {
    SCOPED_TRACE(std::to_string(c.p1) + ":" + std::to_string(c.p2));
    Cls();
    g->ScorePlayer1 = c.p1;
    g->ScorePlayer2 = c.p2;
    // The paddle, ball and clock values are recorded to show the winner screen draws the match but
    // does not advance it.
    const float y1 = g->raqueta1->y, bx = g->pelota->bx;
    const int sec = g->treloj.segundos, milise = g->treloj.milise;
    Ganador(*g);
    const auto names = Drawn();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "gfx/star1.png");
    EXPECT_EQ(names.back(), "gfx2/youwinr.png");
    // The plaque is the last drawing, with ALPHABLEND at alpha 1 and scale 1, and the same state
    // is left in force afterwards.
    EXPECT_EQ(pt::CurrentDrawCalls().back(),
              (pt::DrawCall{"incbin::gfx2/youwinr.png", 0, c.x, 200, 0, 0, 1, 1, ALPHABLEND, 1}));
    // The field, then the scores, the paddles and the clock, in that order.
    auto at = [&](const std::string& n) {
      // The index of an image that was never drawn equals names.size(), so such an image would
      // sort after every drawn one.
      return std::find(names.begin(), names.end(), n) - names.begin();
    };
    EXPECT_LT(at("gfx2/brantomex.png"), at("gfx2/raqueta1.png"));
    EXPECT_LT(at("gfx2/glowcampo.png"), at("gfx2/raqueta1.png"));
    EXPECT_LT(at("gfx2/raqueta1.png"), at("gfx2/raqueta2.png"));
    EXPECT_LT(at("gfx2/raqueta2.png"), at("gfx2/puntos.png"));
    // The ball is not part of the winner screen.
    EXPECT_EQ(std::find(names.begin(), names.end(), "gfx2/superpelota.png"), names.end());
    EXPECT_FLOAT_EQ(g->raqueta1->y, y1);
    EXPECT_FLOAT_EQ(g->pelota->bx, bx);
    EXPECT_EQ(g->treloj.segundos, sec);
    EXPECT_EQ(g->treloj.milise, milise);
    EXPECT_EQ(CurrentDrawState(), (DrawState{ALPHABLEND, 1, 1, 1}));
  }
}

}  // namespace
}  // namespace quillon
