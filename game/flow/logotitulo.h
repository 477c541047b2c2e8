#pragma once
// Title and caption banners.
#include "platform/platform.h"

namespace quillon {

struct Quillon;

struct Logotitulo {
  platform::Image titulo;
  platform::Image oneplayer;
  platform::Image twoplayer;
  platform::Image forescape;
  platform::Image adios;
};

void dibujartitulo(Quillon& g);
void dibujar1player(Quillon& g);
void dibujar2player(Quillon& g);
void dibujarAdios(Quillon& g);

}  // namespace quillon
