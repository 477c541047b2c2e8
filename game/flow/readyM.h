#pragma once
// The READY / START sequence that releases play.
#include "platform/platform.h"

namespace quillon {

// States of the sequence.
constexpr int ReadyEstadoPausa = 0;
constexpr int ReadyEstadoAbrirReady = 1;
constexpr int ReadyEstadoMantenerReady = 2;
constexpr int ReadyEstadoCerrarReady = 3;
constexpr int ReadyEstadoAbrirStart = 4;
constexpr int ReadyEstadoMantenerStart = 5;
constexpr int ReadyEstadoCerrarStart = 6;
constexpr int ReadyEstadoFin = 7;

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

// Starts the sequence over: the 800 ms pause, then READY, then START.
void IniciarReadyStar(ReadyM& r);
// One step of the sequence with its card, once per match frame (paused or not); the end of START
// sets empezar, which releases play.
void RenderReadyStar(ReadyM& r, int& empezar);

}  // namespace quillon
