#pragma once
// The intro with the maker's logo.
#include "game/effects/estrellasM.h"
#include "platform/platform.h"

namespace quillon {

struct Introgame {
  platform::Image kivar;
  platform::Image lumosine;
  platform::Image games;
  platform::Sound neon;
  platform::Channel canal3;
  int tiempokivar = 0;
  int tiempolumosine = 0;
  int tiempocumplido = 0;
  int tiempoentrada = 0;
  float intensidad = 0;
  float gintensidad = 0;
  int tiempogame = 0;
  float ggintensidad = 0;
  int posx = 0;
  int posgx = 0;
};

// Runs the whole intro in its own frame loops, over the vertical star field.
void CargarIntro(Introgame& in, EstrellasM& stars);

}  // namespace quillon
