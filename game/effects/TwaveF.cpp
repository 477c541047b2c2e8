#include "game/effects/TwaveF.h"

#include <memory>

namespace quillon {

using namespace platform;

namespace {

constexpr int kWaveSpacingMs = 100;
constexpr int kWavesPerBurst = 3;
constexpr int kLastCell = 24;

}  // namespace

void ActivarOnda(TwaveF& w, float PelotazoX, float PelotazoY, int PelotazoC) {
  // Only arms the burst: a running one keeps its count and deadline, so a new impact just moves
  // its remaining waves.
  w.lanzando = 1;
  w.PelotazoX = PelotazoX;
  w.PelotazoY = PelotazoY;
  w.PelotazoC = static_cast<float>(PelotazoC);
}

void ChorroOndas(TwaveF& w) {
  if (w.lanzando != 0 && MilliSecs() > w.ondatiempo) {
    w.ondatiempo = MilliSecs() + kWaveSpacingMs;
    w.ondatiempo2 += 1;
    CrearOndaExpansiva(w, w.PelotazoX, w.PelotazoY, static_cast<int>(w.PelotazoC));
  }
  if (w.ondatiempo2 == kWavesPerBurst) {
    w.lanzando = 0;
    w.ondatiempo2 = 0;
  }
}

void CrearOndaExpansiva(TwaveF& w, float posicionX, float posicionY, int coloronda) {
  LanzarOnda::crear(w, posicionX, posicionY, coloronda);
}

void LanzarOnda::crear(TwaveF& w, float posxx, float posyy, int micolor) {
  auto onda = std::make_shared<LanzarOnda>();
  onda->x = posxx;
  onda->y = posyy;
  switch (micolor) {
    case ColorOndaAzul:
      onda->imagen = w.Oazul;
      onda->glow = w.gOazul;
      break;
    case ColorOndaRoja:
      onda->imagen = w.Oroja;
      onda->glow = w.gOroja;
      break;
    case ColorOndaMorada:
      onda->imagen = w.Omorada;
      onda->glow = w.gOmorada;
      break;
    default:
      // No sheets exist for any other colour: such a wave would have nothing to show.
      return;
  }
  ListAddLast(w.ListaO, onda);
}

void LanzarOnda::Actualizar(TwaveF& w) {
  for (auto& item : Deref(w.ListaO)) {
    std::shared_ptr<LanzarOnda> onda = item;  // keeps it alive past its own removal
    SetScale(2.2f, 2.2f);
    SetImageHandle(onda->imagen, 50, 50);
    SetBlend(LIGHTBLEND);
    DrawImage(onda->imagen, onda->x, onda->y, onda->frame);
    SetImageHandle(onda->glow, 50, 50);
    DrawImage(onda->glow, onda->x, onda->y, onda->frame);
    SetImageHandle(w.brillo, 50, 50);
    DrawImage(w.brillo, onda->x, onda->y, onda->frame);
    DrawImage(w.brillo, onda->x, onda->y, onda->frame);
    SetBlend(ALPHABLEND);
    SetScale(1, 1);
    onda->frame += 1;
    if (onda->frame > kLastCell) ListRemove(w.ListaO, onda);
  }
}

void RenderOnda(TwaveF& w) { LanzarOnda::Actualizar(w); }

}  // namespace quillon
