#pragma once
// The READY / START sequence that releases play.
#include "platform/platform.h"

namespace quillon {

struct Quillon;

struct ReadyM {
  platform::Image start;
  platform::Image ready;
  platform::Image glowm;
  platform::Sound beep;
  platform::Channel canal1;
  platform::Channel canal2;
  int MitiempoPausa = 0;
  float escala = 0;
  int tempor = 0;
  int ReadyEstado = 1;
  int CrearAviso = 0;
  int Mtime = 0;
  platform::Image ImagenEfecto;  // the card shown: ready or start
  int ReadyRender = 0;
};

void IniciarReadyStar(Quillon& g);
void RenderReadyStar(Quillon& g);
void LanzarREadyStar(Quillon& g);
void TiempoPausa(Quillon& g);
void iniciarReady(Quillon& g);
void mantenerReady(Quillon& g);
void cerrarReady(Quillon& g);

}  // namespace quillon
