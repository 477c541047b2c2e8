#pragma once
// The three option menus: one mechanism over a table of options. A cursor update on held
// directions with a repeat deadline, a draw of every unlit option, then the lit option and the
// confirm test; what a confirmed option does is up to the screen that shows the menu.
#include <vector>

#include "game/flow/logotitulo.h"
#include "platform/platform.h"

namespace quillon {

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

// Milliseconds a held direction waits: after the menus are created, after a match set-up, after a
// move.
constexpr int kMenuDelayAtCreation = 200;
constexpr int kMenuDelayAtSetUp = 160;
constexpr int kMenuRepeat = 250;

// One option, numbered by its place in the table from 1.
struct MenuOption {
  platform::Image off;
  platform::Image on;
  float x = 0;
  float y = 0;
  void (*caption)(const Logotitulo&) = nullptr;  // drawn with the lit option
};

struct OptionMenu {
  int opcion = 1;
  int pausa = 0;
  std::vector<MenuOption> options;

  // The first move waits kMenuDelayAtCreation.
  explicit OptionMenu(std::vector<MenuOption> options);
  // Right (or joystick 0's x axis at exactly +1) moves up, Left (or the axis at exactly -1) moves
  // down, both wrapping; a move needs the clock strictly past `pausa` and plays `menus` on a
  // fresh channel.
  void Update(const platform::Sound& menus);
  void DrawOptions() const;  // every option unlit
  void DrawHighlight(const Logotitulo& banners) const;  // the highlighted option lit
  // Joystick 0's button 0, or Space when the button had no press: the highlighted option is
  // confirmed.
  bool Confirmed() const;
};

using Tmenu = OptionMenu;     // main menu, Mimenu
using Tminivel = OptionMenu;  // match-length menu, Minivel
using Tpausar = OptionMenu;   // pause menu, continuar

}  // namespace quillon
