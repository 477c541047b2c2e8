#include "game/flow/Quillon.h"

#include "game/startup/startup.h"

namespace quillon {

using namespace platform;

namespace {

void PantallaMenuPrincipal(Quillon& g) {
  Tmenu& m = Deref(g.Mimenu);
  m.Update(g);
  EstrellasV(g);
  m.DibujarMenuPrincipal(g);
  m.MenuSeleccionado(g);
  dibujartitulo(g);
}

void PantallaMenuNivel(Quillon& g) {
  Tminivel& m = Deref(g.Minivel);
  m.update(g);
  EstrellasH(g);
  m.dibujarNivelPrincipal(g);
  m.NivelSeleccionado(g);
  dibujartitulo(g);
}

// One match frame. The order decides what a pause freezes and what is drawn over what.
void PantallaJuego(Quillon& g) {
  if (g.lanzarReady != 0) {
    IniciarReadyStar(g);
    g.lanzarReady = 0;
    g.empezar = 0;
  }
  EstrellasH(g);
  // Equality: an unlimited match's target is never met. The rest of this frame is still a match.
  if (g.ScorePlayer1 == g.Tantos || g.ScorePlayer2 == g.Tantos) g.seleccion = SeleccionGanador;
  int pausa = KeyHit(KEY_ESCAPE);
  if (pausa == 0) pausa = JoyHit(1, 0);
  if (pausa != 0) g.pausarjuego = 1;
  Tball& pelota = Deref(g.pelota);
  if (g.pausarjuego == 0) {
    if (g.empezar != 0) {
      pelota.update(g);
      // The trail follows the centre of the ball's cell, after this frame's move.
      const float x = static_cast<float>(static_cast<double>(pelota.bx) + ImageWidth(g.superpelota) / 2);
      const float y = static_cast<float>(static_cast<double>(pelota.by) + ImageHeight(g.superpelota) / 2);
      UpdateNodosEnergia(g, x, y);
      TemporizadorUpdate(g);
    }
    // The ball has moved first, so the computer player reads its new position.
    Deref(g.raqueta1).update(g);
    Deref(g.raqueta2).update(g);
  }
  if (g.abandono != 0) {
    // Both flags stay up until the next set-up; only match frames read them.
    g.seleccion = SeleccionMenuPrincipal;
    iniciarRelojaCero(g);
  }
  ChorroOndas(g);
  DibujarCampo(g);
  DibujarPuntuacion(g);
  Deref(g.raqueta1).render(g);
  Deref(g.raqueta2).render(g);
  if (g.empezar != 0) {
    RenderNodosEnergia(g);
    pelota.render(g);
  }
  RenderOnda(g);
  RenderReadyStar(g);
  temporizadorRender(g, 253, 8);
  if (g.pausarjuego != 0) {
    Tpausar& m = Deref(g.continuar);
    m.update(g);
    m.dibujarNivelPrincipal(g);
    m.NivelSeleccionado(g);
  }
}

void PantallaGanador(Quillon& g) {
  Ganador(g);
  int salida = KeyHit(KEY_SPACE);
  if (salida == 0) salida = JoyHit(0, 0);
  if (salida != 0) {
    iniciarRelojaCero(g);
    g.seleccion = SeleccionMenuPrincipal;
  }
}

}  // namespace

void MainProgram(Quillon& g) {
  Graphics(640, 480, 32, 60, 0);
  HideMouse();
  CargarIntro(g);
  // After the intro, so the deadlines the constructors take from the clock count from its end.
  g.Mimenu = std::make_unique<Tmenu>();
  g.Minivel = std::make_unique<Tminivel>();
  g.raqueta1 = std::make_unique<TRaqueta1>(g);
  g.raqueta2 = std::make_unique<TRaqueta2>(g);
  g.pelota = std::make_unique<Tball>(g);
  g.continuar = std::make_unique<Tpausar>();

  while (g.salir == 0) {
    Cls();
    switch (g.seleccion) {  // read once: a change shows from the next pass
      case SeleccionMenuPrincipal: PantallaMenuPrincipal(g); break;
      case SeleccionMenuNivel: PantallaMenuNivel(g); break;
      case SeleccionJuego: PantallaJuego(g); break;
      case SeleccionGanador: PantallaGanador(g); break;
      default: break;  // a black frame
    }
    Flip(-1);
  }

  // The last frame stays up while the confirm sound plays out.
  const int tiempo = MilliSecs() + 800;
  while (!(MilliSecs() > tiempo)) {
  }
  EndGraphics();
}

void iniciarJuego(Quillon& g) {
  g.salir = 0;
  g.Tantos = 7;
  g.Nplayers = NplayersUnJugador;  // the caller writes the chosen count after this
  g.ScorePlayer1 = 0;
  g.ScorePlayer2 = 0;
  g.pausarjuego = 0;
  Tmenu& menu = Deref(g.Mimenu);
  Tminivel& nivel = Deref(g.Minivel);
  Tpausar& pausar = Deref(g.continuar);
  menu.opcion = 1;
  nivel.opcion = 1;
  pausar.opcion = 1;
  menu.pausa = MilliSecs() + MenuDelayAtSetUp;
  nivel.pausa = MilliSecs() + MenuDelayAtSetUp;
  pausar.pausa = MilliSecs() + MenuDelayAtSetUp;
  g.abandono = 0;
  Deref(g.raqueta1).iniciar(g);
  Deref(g.raqueta2).iniciar(g);
  Deref(g.pelota).iniciar(g);
  ClearList(g.twaveF.ListaO);
  g.empezar = 0;
  g.lanzarReady = 1;
  IniciarNodosEnergia(g, 320, 200);
  // Left alone: the match clock (reset when a match is left), the ball's drift and spin, the
  // direction flags, the wave-burst state and the stars.
}

void DibujarCampo(Quillon& g) {
  // The banner and labels take the blending in force; the field's transparent parts show them.
  SetScale(0.6f, 0.6f);
  DrawImage(g.brantomex, 190, 450, 0);
  SetScale(0.4f, 0.4f);
  DrawImage(g.ledplayer1, 30, 0, 0);
  if (g.Nplayers == NplayersUnJugador) {
    DrawImage(g.ledcomputer, 460, 0, 0);
  } else if (g.Nplayers == NplayersDosJugadores) {
    DrawImage(g.ledplayer2, 460, 0, 0);
  }
  SetScale(1, 1);
  SetBlend(ALPHABLEND);
  DrawImage(g.ncampo, 0, 0, 0);
  SetBlend(LIGHTBLEND);
  DrawImage(g.gcampo, 0, 0, 0);
  DrawImage(g.gcampo, 0, 0, 0);  // its light added twice
  SetBlend(ALPHABLEND);
}

void LogoKivarLumosine(Quillon& g) {
  SetScale(0.6f, 0.6f);
  DrawImage(g.kivarlumosine, 190, 420, 0);
  SetScale(1, 1);
}

void Ganador(Quillon& g) {
  EstrellasV(g);
  DibujarCampo(g);
  DibujarPuntuacion(g);
  Deref(g.raqueta1).render(g);
  Deref(g.raqueta2).render(g);
  temporizadorRender(g, 253, 8);
  // Equal scores put the plaque on the right.
  if (g.ScorePlayer1 > g.ScorePlayer2) {
    DrawImage(g.winner, 70, 200, 0);
  } else {
    DrawImage(g.winner, 400, 200, 0);
  }
}

int RunQuillon() {
  auto g = std::make_unique<Quillon>();
  Startup(*g);
  MainProgram(*g);
  // The devices close (the sound thread ends) before the game's state goes.
  Shutdown();
  return 0;
}

}  // namespace quillon
