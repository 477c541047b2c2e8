#pragma once
// Digit images shared by the score display and the match clock.
#include "platform/platform.h"

namespace quillon {

struct Quillon;

struct Puntuacion {
  platform::Image cero, uno, dos, tres, cuatro, cinco, seis, siete, ocho, nueve;
  platform::Image TempImage;  // the digit being drawn; written by the score and the clock
};

// Points TempImage at the digit image of one character; any other character leaves it as it is.
// Shared by the score display and the match clock.
void SeleccionarDigito(Puntuacion& p, char c);

void DibujarPuntuacion(Quillon& g);
void Puntuacion1(Quillon& g, int player1, int posicion);
void Puntuacion2(Quillon& g, int player1, int posicion);

}  // namespace quillon
