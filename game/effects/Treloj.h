#pragma once
// The match clock.
#include "game/match/puntuacion.h"
#include "platform/platform.h"

namespace quillon {

struct Treloj {
  platform::Image dospuntos;
  int milise = 0;  // deadline of the next counted second
  int segundos = 0;
  int minutos = 0;
  int horas = 0;
};

void iniciarRelojaCero(Treloj& r);
void TemporizadorUpdate(Treloj& r);
// The clock's digits come from the score's images, through its TempImage.
void temporizadorRender(const Treloj& r, Puntuacion& p, int xpos, int ypos);

}  // namespace quillon
