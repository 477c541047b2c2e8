#pragma once
// Digit images shared by the score display and the match clock.
#include "platform/platform.h"

namespace quillon {

struct Quillon;

struct Puntuacion {
  platform::Image cero, uno, dos, tres, cuatro, cinco, seis, siete, ocho, nueve;
  platform::Image TempImage;  // the digit being drawn; written by the score and the clock
};

void DibujarPuntuacion(Quillon& g);
void Puntuacion1(Quillon& g, int player1, int posicion);
void Puntuacion2(Quillon& g, int player1, int posicion);

}  // namespace quillon
