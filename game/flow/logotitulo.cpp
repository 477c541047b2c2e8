#include "game/flow/logotitulo.h"

namespace quillon {

using namespace platform;

// None of these sets blending, alpha or scale: they draw with what the star pass left.

void dibujartitulo(const Logotitulo& l) { DrawImage(l.titulo, 160, -20, 0); }

void dibujar1player(const Logotitulo& l) {
  DrawImage(l.forescape, 5, 250, 0);
  DrawImage(l.oneplayer, 5, 170, 0);
}

void dibujar2player(const Logotitulo& l) {
  DrawImage(l.forescape, 5, 250, 0);
  DrawImage(l.twoplayer, 5, 170, 0);
}

void dibujarAdios(const Logotitulo& l) { DrawImage(l.adios, 0, 180, 0); }

}  // namespace quillon
