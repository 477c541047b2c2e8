#pragma once
// Wave bursts released at every impact.
#include "platform/platform.h"

namespace quillon {

struct TwaveF;

constexpr int ColorOndaAzul = 1;
constexpr int ColorOndaRoja = 2;
constexpr int ColorOndaMorada = 4;

// One expanding wave.
struct LanzarOnda {
  float x = 0;
  float y = 0;
  int frame = 0;
  platform::Image imagen;
  platform::Image glow;

  static void crear(TwaveF& w, float posxx, float posyy, int micolor);
  static void Actualizar(TwaveF& w);  // draws and ages every live wave
};

struct TwaveF {
  platform::Image Omorada, Oazul, Oroja;     // ring sheets
  platform::Image gOmorada, gOazul, gOroja;  // glow sheets
  platform::Image brillo;                    // shine sheet, all colours
  platform::List<LanzarOnda> ListaO;         // live waves, in spawn order
  int ondatiempo = 0;   // deadline of the burst's next wave
  int ondatiempo2 = 0;  // waves the running burst has spawned
  int lanzando = 0;     // 1 while a burst is pending
  float PelotazoX = 0;
  float PelotazoY = 0;
  float PelotazoC = 0;  // colour code of the next wave
};

// Requests a burst at a point, in one of the ColorOnda colours.
void ActivarOnda(TwaveF& w, float PelotazoX, float PelotazoY, int PelotazoC);
void ChorroOndas(TwaveF& w);  // spawns the next wave of a pending burst
void CrearOndaExpansiva(TwaveF& w, float posicionX, float posicionY, int coloronda);
void RenderOnda(TwaveF& w);  // draws every live wave and ages it by one cell

}  // namespace quillon
