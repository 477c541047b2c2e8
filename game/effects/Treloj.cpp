#include "game/effects/Treloj.h"

#include <string>

namespace quillon {

using namespace platform;

namespace {

void dibujarPartesReloj(Puntuacion& p, int item, int posicionx, int posicionY) {
  const std::string rTexto1 = std::to_string(item);
  const int rT1length = static_cast<int>(rTexto1.size());
  for (int i = 1; i <= rT1length; ++i) {
    PickDigit(p, rTexto1[i - 1]);
    SetScale(0.4f, 0.4f);
    int rcolocado = i;
    if (rT1length == 1) {
      // The leading zero takes whatever blending is in force.
      DrawImage(p.cero, static_cast<float>(posicionx + 14), static_cast<float>(posicionY));
      rcolocado = 2;
    }
    SetBlend(LIGHTBLEND);
    DrawImage(p.TempImage, static_cast<float>(posicionx + 14 * rcolocado),
              static_cast<float>(posicionY));
    SetBlend(ALPHABLEND);
    SetScale(1, 1);
  }
}

}  // namespace

void iniciarRelojaCero(Treloj& r) {
  r.segundos = 0;
  r.minutos = 0;
  r.horas = 0;
  r.milise = MilliSecs() + 1000;
}

void TemporizadorUpdate(Treloj& r) {
  // At most one second per update, and the next one counts from this reading: time spent
  // standing still is never made up.
  if (MilliSecs() > r.milise) {
    r.milise = MilliSecs() + 1000;
    r.segundos += 1;
  }
  if (r.segundos > 59) {
    r.segundos = 0;
    r.minutos += 1;
  }
  if (r.minutos > 59) {
    r.minutos = 0;
    r.horas += 1;
  }
}

void temporizadorRender(const Treloj& r, Puntuacion& p, int xpos, int ypos) {
  dibujarPartesReloj(p, r.segundos, xpos + 77, ypos);
  dibujarPartesReloj(p, r.minutos, xpos + 38, ypos);
  dibujarPartesReloj(p, r.horas, xpos, ypos);
  // The colons take the alpha blending the hours' last digit leaves.
  SetScale(0.4f, 0.4f);
  DrawImage(r.dospuntos, static_cast<float>(xpos + 40), static_cast<float>(ypos));
  DrawImage(r.dospuntos, static_cast<float>(xpos + 78), static_cast<float>(ypos));
  SetScale(1, 1);
}

}  // namespace quillon
