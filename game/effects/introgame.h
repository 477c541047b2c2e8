#pragma once
// The intro with the maker's logo.
#include "platform/platform.h"

namespace quillon {

struct Quillon;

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

void CargarIntro(Quillon& g);  // runs the whole intro in its own frame loops
void aparecen(Quillon& g);
void flashkivar(Quillon& g);
void flashlumosine(Quillon& g);
void flashgames(Quillon& g);

}  // namespace quillon
