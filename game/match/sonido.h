#pragma once
// Sounds of play and of the menus.
#include "platform/platform.h"

namespace quillon {

struct Sonido {
  platform::Sound ping;    // left-paddle hit
  platform::Sound pong;    // right-paddle hit
  platform::Sound menus;   // menu cursor move
  platform::Sound gol;     // goal
  platform::Sound enter;   // main-menu confirm
  platform::Sound rebote;  // wall bounce
};

}  // namespace quillon
