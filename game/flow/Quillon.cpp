#include "game/flow/Quillon.h"

#include <new>

#include "game/startup/startup.h"

namespace quillon {

using namespace platform;

namespace {

// The two menus over a star field: the cursor, the stars, every unlit option and the maker's
// banner, then the lit option. Answers whether the highlighted option was confirmed.
bool MenuOverStars(Quillon& g, OptionMenu& m, void (*stars)(EstrellasM&)) {
  m.Update(g.sonido.menus);
  stars(g.estrellasM);
  m.DrawOptions();
  LogoKivarLumosine(g);
  m.DrawHighlight(g.logotitulo);
  return m.Confirmed();
}

void MainMenuScreen(Quillon& g) {
  Tmenu& m = Deref(g.Mimenu);
  if (MenuOverStars(g, m, EstrellasV)) {
    PlaySound(g.sonido.enter);
    // The set-up puts opcion back to 1; the option chosen is the one read before it.
    switch (m.opcion) {
      case OpcionMenuUnJugador:
        iniciarJuego(g);
        g.seleccion = SeleccionMenuNivel;
        g.Nplayers = NplayersUnJugador;
        break;
      case OpcionMenuDosJugadores:
        iniciarJuego(g);
        g.seleccion = SeleccionMenuNivel;
        g.Nplayers = NplayersDosJugadores;
        break;
      case OpcionMenuSalir:
        g.salir = 1;
        break;
      default:
        break;
    }
  }
  dibujartitulo(g.logotitulo);
}

void MatchLengthScreen(Quillon& g) {
  Tminivel& m = Deref(g.Minivel);
  if (MenuOverStars(g, m, EstrellasH)) {
    switch (m.opcion) {
      case OpcionNivelSiete: g.seleccion = SeleccionJuego, g.Tantos = 7; break;
      case OpcionNivelQuince: g.seleccion = SeleccionJuego, g.Tantos = 15; break;
      case OpcionNivelVeintiuno: g.seleccion = SeleccionJuego, g.Tantos = 21; break;
      case OpcionNivelInfinito: g.seleccion = SeleccionJuego, g.Tantos = kUnlimitedTarget; break;
      case OpcionNivelVolver: g.seleccion = SeleccionMenuPrincipal; break;
      default: break;
    }
  }
  dibujartitulo(g.logotitulo);
}

// Drawn over a paused match, whose waves and READY / START cards still run underneath; its clock
// stands still.
void PauseMenu(Quillon& g) {
  Tpausar& m = Deref(g.continuar);
  m.Update(g.sonido.menus);
  m.DrawOptions();
  m.DrawHighlight(g.logotitulo);
  if (!m.Confirmed()) return;
  switch (m.opcion) {
    case OpcionPausaVolver:
      // The main loop leaves the match in the next frame; both flags stay up until the next set-up.
      g.abandono = 1;
      break;
    case OpcionPausaContinuar:
      g.pausarjuego = 0;
      g.abandono = 0;
      break;
    default:
      break;
  }
}

// One match frame. The order decides what a pause freezes and what is drawn over what.
void MatchScreen(Quillon& g) {
  if (g.lanzarReady != 0) {
    IniciarReadyStar(g.readyM);
    g.lanzarReady = 0;
    g.empezar = 0;
  }
  EstrellasH(g.estrellasM);
  // Equality: an unlimited match's target is never met. The rest of this frame is still a match.
  if (g.ScorePlayer1 == g.Tantos || g.ScorePlayer2 == g.Tantos) g.seleccion = SeleccionGanador;
  int pressed = KeyHit(KEY_ESCAPE);
  if (pressed == 0) pressed = JoyHit(1, 0);
  if (pressed != 0) g.pausarjuego = 1;
  Tball& pelota = Deref(g.pelota);
  TRaqueta1& raqueta1 = Deref(g.raqueta1);
  TRaqueta2& raqueta2 = Deref(g.raqueta2);
  if (g.pausarjuego == 0) {
    if (g.empezar != 0) {
      pelota.update(raqueta1, raqueta2, g.mdireccion, g.twaveF, g.sonido, g.ScorePlayer1,
                    g.ScorePlayer2);
      // The trail follows the centre of the ball's cell, after this frame's move.
      const float x = pelota.bx + static_cast<float>(ImageWidth(g.superpelota) / 2);
      const float y = pelota.by + static_cast<float>(ImageHeight(g.superpelota) / 2);
      UpdateNodosEnergia(g.testelaBola, x, y);
      TemporizadorUpdate(g.treloj);
    }
    // The ball has moved first, so the computer player reads its new position.
    raqueta1.update(g.Nplayers, pelota);
    raqueta2.update(g.Nplayers, pelota);
  }
  if (g.abandono != 0) {
    // Both flags stay up until the next set-up; only match frames read them.
    g.seleccion = SeleccionMenuPrincipal;
    iniciarRelojaCero(g.treloj);
  }
  ChorroOndas(g.twaveF);
  DibujarCampo(g);
  DibujarPuntuacion(g.puntuacion, g.ScorePlayer1, g.ScorePlayer2);
  raqueta1.render();
  raqueta2.render();
  if (g.empezar != 0) {
    RenderNodosEnergia(g.testelaBola);
    pelota.render();
  }
  RenderOnda(g.twaveF);
  RenderReadyStar(g.readyM, g.empezar);
  temporizadorRender(g.treloj, g.puntuacion, 253, 8);
  if (g.pausarjuego != 0) PauseMenu(g);
}

void WinnerScreen(Quillon& g) {
  Ganador(g);
  int pressed = KeyHit(KEY_SPACE);
  if (pressed == 0) pressed = JoyHit(0, 0);
  if (pressed != 0) {
    iniciarRelojaCero(g.treloj);
    g.seleccion = SeleccionMenuPrincipal;
  }
}

}  // namespace

void MainProgram(Quillon& g) {
  Graphics(640, 480, 32, 60, 0);
  HideMouse();
  CargarIntro(g.introgame, g.estrellasM);
  // After the intro, so the deadlines the constructors take from the clock count from its end.
  CreateObjects(g);

  while (g.salir == 0) {
    Cls();
    switch (g.seleccion) {  // read once: a change shows from the next pass
      case SeleccionMenuPrincipal: MainMenuScreen(g); break;
      case SeleccionMenuNivel: MatchLengthScreen(g); break;
      case SeleccionJuego: MatchScreen(g); break;
      case SeleccionGanador: WinnerScreen(g); break;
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

void CreateObjects(Quillon& g) {
  g.Mimenu = std::make_unique<Tmenu>(std::vector<MenuOption>{
      {g.IplayerOFF, g.IplayerON, 70, 320, dibujar1player},
      {g.IIplayerOFF, g.IIplayerON, 240, 320, dibujar2player},
      {g.ExitOff, g.ExitOn, 410, 320, dibujarAdios},
  });
  g.Minivel = std::make_unique<Tminivel>(std::vector<MenuOption>{
      {g.M7Off, g.M7On, 145, 190},
      {g.M15Off, g.M15On, 235, 190},
      {g.M21Off, g.M21On, 325, 190},
      {g.infoff, g.infon, 415, 190},
      {g.backoff, g.backon, 240, 280},
  });
  g.raqueta1 = std::make_unique<TRaqueta1>(Side::Left, g.nraqueta1, g.ggraqueta1);
  g.raqueta2 = std::make_unique<TRaqueta2>(Side::Right, g.nraqueta2, g.ggraqueta2);
  g.pelota = std::make_unique<Tball>(g.superpelota, g.gsuperpelota);
  g.continuar = std::make_unique<Tpausar>(std::vector<MenuOption>{
      {g.backoff, g.backon, 64, 240},
      {g.seguirOff, g.seguirOn, 384, 240},
  });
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
  menu.pausa = MilliSecs() + kMenuDelayAtSetUp;
  nivel.pausa = MilliSecs() + kMenuDelayAtSetUp;
  pausar.pausa = MilliSecs() + kMenuDelayAtSetUp;
  g.abandono = 0;
  Deref(g.raqueta1).iniciar();
  Deref(g.raqueta2).iniciar();
  Deref(g.pelota).iniciar();
  ClearList(g.twaveF.ListaO);
  g.empezar = 0;
  g.lanzarReady = 1;
  IniciarNodosEnergia(g.testelaBola, 320, 200);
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
  EstrellasV(g.estrellasM);
  DibujarCampo(g);
  DibujarPuntuacion(g.puntuacion, g.ScorePlayer1, g.ScorePlayer2);
  Deref(g.raqueta1).render();
  Deref(g.raqueta2).render();
  temporizadorRender(g.treloj, g.puntuacion, 253, 8);
  // Equal scores put the plaque on the right.
  if (g.ScorePlayer1 > g.ScorePlayer2) {
    DrawImage(g.winner, 70, 200, 0);
  } else {
    DrawImage(g.winner, 400, 200, 0);
  }
}

int RunQuillon() {
  try {
    auto g = std::make_unique<Quillon>();
    Startup(*g);
    MainProgram(*g);
    // The devices close (the sound thread ends) before the game's state goes.
    Shutdown();
  } catch (const std::bad_alloc&) {
    // Where no load can fail in its stead (the asset table, the store, a channel): the program
    // stops as on any run-time error, never by an abort.
    RuntimeError("Out of memory");
  }
  return 0;
}

}  // namespace quillon
