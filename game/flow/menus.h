#pragma once
// The three option menus. They share one mechanism: a cursor update on held directions with a
// repeat deadline, a draw of every unlit option, then the lit option and the confirm test.
#include "platform/platform.h"

namespace quillon {

struct Quillon;

// Main menu options.
constexpr int OpcionMenuUnJugador = 1;
constexpr int OpcionMenuDosJugadores = 2;
constexpr int OpcionMenuSalir = 3;

// Match-length menu options.
constexpr int OpcionNivelSiete = 1;
constexpr int OpcionNivelQuince = 2;
constexpr int OpcionNivelVeintiuno = 3;
constexpr int OpcionNivelInfinito = 4;
constexpr int OpcionNivelVolver = 5;

// Pause menu options.
constexpr int OpcionPausaVolver = 1;
constexpr int OpcionPausaContinuar = 2;

// The target of an unlimited match: scores start at 0 and only grow, so none ever equals it.
constexpr int UnlimitedTarget = -1;

// Milliseconds a held direction waits: after the menus are created, after a match set-up, after a
// move.
constexpr int MenuDelayAtCreation = 200;
constexpr int MenuDelayAtSetUp = 160;
constexpr int MenuRepeat = 250;

struct Tmenu {  // main menu
  int opcion = 1;
  int pausa = 0;

  Tmenu();  // the first move waits MenuDelayAtCreation from now
  void DibujarMenuPrincipal(Quillon& g);
  void Update(Quillon& g);
  void MenuSeleccionado(Quillon& g);
};

struct Tminivel {  // match-length menu
  int opcion = 1;
  int pausa = 0;

  Tminivel();
  void dibujarNivelPrincipal(Quillon& g);
  void NivelSeleccionado(Quillon& g);
  void update(Quillon& g);
};

struct Tpausar {  // pause menu
  int opcion = 1;
  int pausa = 0;

  Tpausar();
  void dibujarNivelPrincipal(Quillon& g);
  void NivelSeleccionado(Quillon& g);
  void update(Quillon& g);
};

// The shared cursor update over options 1..count: Right (or joystick 0's x axis at exactly +1)
// moves up, Left (or the axis at exactly -1) moves down, both wrapping; a move needs the clock
// strictly past `pausa` and plays the `menus` sound on a fresh channel.
void MoverCursor(Quillon& g, int& opcion, int& pausa, int count);
// The shared confirm test: joystick 0's button 0, then Space only when the button had no press.
bool Confirmado();

}  // namespace quillon
