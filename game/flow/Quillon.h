#pragma once
// The whole state of a run: the game state, the menu, field, paddle and ball images, the six
// long-lived objects and each module's own struct. Only flow/ hands it around; the start-up fills
// it in and a test makes a fresh one.
#include <memory>

#include "game/effects/TestelaBola.h"
#include "game/effects/Treloj.h"
#include "game/effects/TwaveF.h"
#include "game/effects/estrellasM.h"
#include "game/effects/introgame.h"
#include "game/flow/logotitulo.h"
#include "game/flow/menus.h"
#include "game/flow/readyM.h"
#include "game/match/Mdireccion.h"
#include "game/match/TRaqueta.h"
#include "game/match/Tball.h"
#include "game/match/puntuacion.h"
#include "game/match/sonido.h"
#include "platform/platform.h"

namespace quillon {

constexpr int SeleccionMenuPrincipal = 1;
constexpr int SeleccionMenuNivel = 2;
constexpr int SeleccionJuego = 3;
constexpr int SeleccionGanador = 4;

// The target of an unlimited match: scores start at 0 and only grow, so none ever equals it.
constexpr int kUnlimitedTarget = -1;

struct Quillon {
  // Each module's state, in the order the start-up fills it.
  Logotitulo logotitulo;
  Puntuacion puntuacion;
  Sonido sonido;
  EstrellasM estrellasM;
  TwaveF twaveF;
  Introgame introgame;
  ReadyM readyM;
  Treloj treloj;
  TestelaBola testelaBola;
  Mdireccion mdireccion;

  // Menu, field, paddle and ball images.
  platform::Image IplayerON, IplayerOFF, IIplayerON, IIplayerOFF, ExitOn, ExitOff;
  platform::Image M7Off, M7On, M15Off, M15On, M21Off, M21On, infoff, infon;
  platform::Image backoff, backon;
  platform::Image winner;
  platform::Image seguirOn, seguirOff;
  platform::Image ncampo, gcampo;
  platform::Image nraqueta1, ggraqueta1, nraqueta2, ggraqueta2;
  platform::Image superpelota, gsuperpelota;
  platform::Image ledplayer1, ledplayer2, ledcomputer;
  platform::Image brantomex, kivarlumosine;

  // Game state.
  int seleccion = SeleccionMenuPrincipal;
  int salir = 0;
  int Tantos = 7;
  int Nplayers = NplayersUnJugador;
  int ScorePlayer1 = 0;
  int ScorePlayer2 = 0;
  int pausarjuego = 0;
  int abandono = 0;
  int empezar = 0;
  int lanzarReady = 1;

  // The six long-lived objects, created by the main program after the intro.
  std::unique_ptr<Tmenu> Mimenu;
  std::unique_ptr<Tminivel> Minivel;
  std::unique_ptr<TRaqueta1> raqueta1;
  std::unique_ptr<TRaqueta2> raqueta2;
  std::unique_ptr<Tball> pelota;
  std::unique_ptr<Tpausar> continuar;
};

// The main program after the start-up: display, intro, objects, main loop, exit wait.
void MainProgram(Quillon& g);

// The six long-lived objects, over the loaded images; the menus' option tables are made here.
void CreateObjects(Quillon& g);

// Match set-up, run when a player option of the main menu is confirmed.
void iniciarJuego(Quillon& g);
// The playing field with its banner and side labels.
void DibujarCampo(Quillon& g);
// The maker's banner under the main and match-length menus.
void LogoKivarLumosine(Quillon& g);
// One frame of the winner screen.
void Ganador(Quillon& g);

// The program: start-up, then the main program. Returns the process's exit status.
int RunQuillon();

}  // namespace quillon
