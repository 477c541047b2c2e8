#pragma once
// The match clock.
#include "platform/platform.h"

namespace quillon {

struct Quillon;

struct Treloj {
  platform::Image dospuntos;
  int milise = 0;  // deadline of the next counted second
  int segundos = 0;
  int minutos = 0;
  int horas = 0;
};

void iniciarRelojaCero(Quillon& g);
void TemporizadorUpdate(Quillon& g);
void temporizadorRender(Quillon& g, int xpos, int ypos);
void dibujarPartesReloj(Quillon& g, int item, int posicionx, int posicionY);

}  // namespace quillon
