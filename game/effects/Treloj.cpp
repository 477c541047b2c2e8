#include "game/effects/Treloj.h"
#include "game/match/puntuacion.h"

#include <string>

#include "game/flow/Quillon.h"

namespace quillon {

using namespace platform;

void iniciarRelojaCero(Quillon& g) {
  Treloj& r = g.treloj;
  r.segundos = 0;
  r.minutos = 0;
  r.horas = 0;
  r.milise = MilliSecs() + 1000;
}

void TemporizadorUpdate(Quillon& g) {
  Treloj& r = g.treloj;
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

void temporizadorRender(Quillon& g, int xpos, int ypos) {
  Treloj& r = g.treloj;
  dibujarPartesReloj(g, r.segundos, xpos + 77, ypos);
  dibujarPartesReloj(g, r.minutos, xpos + 38, ypos);
  dibujarPartesReloj(g, r.horas, xpos, ypos);
  // The colons take the alpha blending the hours' last digit leaves.
  SetScale(0.4f, 0.4f);
  DrawImage(r.dospuntos, static_cast<float>(xpos + 40), static_cast<float>(ypos));
  DrawImage(r.dospuntos, static_cast<float>(xpos + 78), static_cast<float>(ypos));
  SetScale(1, 1);
}

void dibujarPartesReloj(Quillon& g, int item, int posicionx, int posicionY) {
  Puntuacion& p = g.puntuacion;
  const std::string rTexto1 = std::to_string(item);
  const int rT1length = static_cast<int>(rTexto1.size());
  for (int i = 1; i <= rT1length; ++i) {
    SeleccionarDigito(p, rTexto1[i - 1]);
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

}  // namespace quillon
