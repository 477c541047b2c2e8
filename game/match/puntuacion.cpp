/*
 * Draws both scores from shared digit images: each score becomes decimal text, each character
 * points TempImage at its digit, and that image is drawn light-blended on row 45.
 */
#include "game/match/puntuacion.h"

#include <string>

namespace quillon {

void PickDigit(Puntuacion& p, char c) {
  switch (c) {
    case '0': p.TempImage = p.cero; break;
    case '1': p.TempImage = p.uno; break;
    case '2': p.TempImage = p.dos; break;
    case '3': p.TempImage = p.tres; break;
    case '4': p.TempImage = p.cuatro; break;
    case '5': p.TempImage = p.cinco; break;
    case '6': p.TempImage = p.seis; break;
    case '7': p.TempImage = p.siete; break;
    case '8': p.TempImage = p.ocho; break;
    case '9': p.TempImage = p.nueve; break;
    default: break;
  }
}

using namespace platform;

namespace {

void DrawDigits(Puntuacion& p, const std::string& text, int posicion) {
  for (int i = 1; i <= static_cast<int>(text.size()); ++i) {
    // A character other than a digit, such as a minus sign, redraws whatever TempImage last held.
    PickDigit(p, text[i - 1]);
    SetBlend(LIGHTBLEND);
    DrawImage(p.TempImage, static_cast<float>(posicion + 30 * i), 45);
    // Alpha blending is restored after each digit, so whatever draws next uses it.
    SetBlend(ALPHABLEND);
  }
}

}  // namespace

void DibujarPuntuacion(Puntuacion& p, int ScorePlayer1, int ScorePlayer2) {
  // A score of 12 draws at 231 and 261 for player 1, and at 340 and 370 for player 2.
  Puntuacion1(p, ScorePlayer1, 265);
  Puntuacion2(p, ScorePlayer2, 310);
}

void Puntuacion1(Puntuacion& p, int player1, int posicion) {
  const std::string Texto1 = std::to_string(player1);
  // The anchor moves 32 per digit while digits stand 30 apart: the score grows leftward.
  const int Tab = static_cast<int>(Texto1.size()) * 32;
  DrawDigits(p, Texto1, posicion - Tab);
}

void Puntuacion2(Puntuacion& p, int player1, int posicion) {
  DrawDigits(p, std::to_string(player1), posicion);
}

}  // namespace quillon
