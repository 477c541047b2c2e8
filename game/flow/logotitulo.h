/*
 * Holds five banner images filled at start-up and four draw calls; both player captions also draw
 * the escape banner.
 */
#pragma once
// Title and caption banners.
#include "platform/platform.h"

namespace quillon {

struct Logotitulo {
  platform::Image titulo;
  platform::Image oneplayer;
  platform::Image twoplayer;
  platform::Image forescape;
  platform::Image adios;
};

void dibujartitulo(const Logotitulo& l);
void dibujar1player(const Logotitulo& l);
void dibujar2player(const Logotitulo& l);
void dibujarAdios(const Logotitulo& l);

}  // namespace quillon
