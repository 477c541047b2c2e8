#pragma once
// Digit images shared by the score display and the match clock.
#include "platform/platform.h"

namespace quillon {

struct Puntuacion {
  platform::Image cero, uno, dos, tres, cuatro, cinco, seis, siete, ocho, nueve;
  platform::Image TempImage;  // the digit being drawn; written by the score and the clock
};

// Points TempImage at the digit image of one character; any other character leaves it as it is.
// Shared by the score display and the match clock.
void PickDigit(Puntuacion& p, char c);

void DibujarPuntuacion(Puntuacion& p, int ScorePlayer1, int ScorePlayer2);
void Puntuacion1(Puntuacion& p, int player1, int posicion);
void Puntuacion2(Puntuacion& p, int player1, int posicion);

}  // namespace quillon
