#include "game/flow/logotitulo.h"

#include "game/flow/Quillon.h"

namespace quillon {

using namespace platform;

// None of these sets blending, alpha or scale: they draw with what the star pass left.

void dibujartitulo(Quillon& g) { DrawImage(g.logotitulo.titulo, 160, -20, 0); }

void dibujar1player(Quillon& g) {
  DrawImage(g.logotitulo.forescape, 5, 250, 0);
  DrawImage(g.logotitulo.oneplayer, 5, 170, 0);
}

void dibujar2player(Quillon& g) {
  DrawImage(g.logotitulo.forescape, 5, 250, 0);
  DrawImage(g.logotitulo.twoplayer, 5, 170, 0);
}

void dibujarAdios(Quillon& g) { DrawImage(g.logotitulo.adios, 0, 180, 0); }

}  // namespace quillon
