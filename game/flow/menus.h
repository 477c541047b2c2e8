#pragma once
// The three option menus.
#include "platform/platform.h"

namespace quillon {

struct Quillon;

struct Tmenu {  // main menu
  int opcion = 1;
  int pausa = 0;
};

struct Tminivel {  // match-length menu
  int opcion = 1;
  int pausa = 0;
};

struct Tpausar {  // pause menu
  int opcion = 1;
  int pausa = 0;
};

}  // namespace quillon
