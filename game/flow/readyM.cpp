#include "game/flow/readyM.h"

namespace quillon {

using namespace platform;

namespace {

// The card and its glow, twice, centred on the screen. A scaled draw stretches them vertically
// about the centre line; a hold draws with the scale in force.
void DrawCard(ReadyM& r, bool scaled) {
  // The ready card's size centres both cards and the glow.
  const float w = static_cast<float>(ImageWidth(r.ready) / 2);
  const float h = static_cast<float>(ImageHeight(r.ready) / 2);
  SetAlpha(3);  // drawn clamped to 1
  if (scaled) SetScale(1, r.escala);
  SetImageHandle(r.ImagenEfecto, w, h);
  DrawImage(r.ImagenEfecto, w, h, 0);
  SetImageHandle(r.glowm, w, h);
  SetBlend(LIGHTBLEND);
  DrawImage(r.glowm, w, h, 0);
  SetImageHandle(r.glowm, w, h);
  DrawImage(r.glowm, w, h, 0);
}

bool ShowsReady(const ReadyM& r) { return r.ImagenEfecto == r.ready; }

// The steps of the sequence, one per state.
void LanzarREadyStar(ReadyM& r, int& empezar);
void TiempoPausa(ReadyM& r);
void iniciarReady(ReadyM& r);
void mantenerReady(ReadyM& r);
void cerrarReady(ReadyM& r, int& empezar);

}  // namespace

void IniciarReadyStar(ReadyM& r) {
  r.MitiempoPausa = MilliSecs() + 800;
  r.escala = 0;
  r.ReadyEstado = ReadyEstadoPausa;
  r.CrearAviso = 0;
  r.ReadyRender = 1;
}

void RenderReadyStar(ReadyM& r, int& empezar) {
  if (r.ReadyRender != 0) LanzarREadyStar(r, empezar);
}

namespace {

void LanzarREadyStar(ReadyM& r, int& empezar) {
  switch (r.ReadyEstado) {
    case ReadyEstadoPausa:
      TiempoPausa(r);
      break;
    case ReadyEstadoAbrirReady:
      r.ImagenEfecto = r.ready;
      iniciarReady(r);
      break;
    case ReadyEstadoMantenerReady:
      mantenerReady(r);
      break;
    case ReadyEstadoCerrarReady:
      cerrarReady(r, empezar);
      break;
    case ReadyEstadoAbrirStart:
      r.ImagenEfecto = r.start;
      r.CrearAviso = 0;
      iniciarReady(r);
      break;
    case ReadyEstadoMantenerStart:
      mantenerReady(r);
      break;
    case ReadyEstadoCerrarStart:
      cerrarReady(r, empezar);
      break;
    default:
      break;
  }
}

void TiempoPausa(ReadyM& r) {
  if (MilliSecs() > r.MitiempoPausa) r.ReadyEstado = ReadyEstadoAbrirReady;
}

void iniciarReady(ReadyM& r) {
  // A beep still sounding from an earlier sequence is neither cut nor restarted.
  if (ChannelPlaying(r.canal1) == 0 && r.ReadyEstado == ReadyEstadoAbrirReady)
    PlaySound(r.beep, r.canal1);
  if (ChannelPlaying(r.canal2) == 0 && r.ReadyEstado == ReadyEstadoAbrirStart)
    PlaySound(r.beep, r.canal2);
  if (!(r.escala < 1)) return;
  if (MilliSecs() > r.tempor) {
    r.tempor = MilliSecs() + 15;
    // In float steps the tenth lands just above 1, so the opening takes exactly ten.
    r.escala = r.escala + 0.1f;
  }
  if (r.escala > 1) {
    r.escala = 1;
    r.ReadyEstado = ShowsReady(r) ? ReadyEstadoMantenerReady : ReadyEstadoMantenerStart;
  }
  DrawCard(r, true);
}

void mantenerReady(ReadyM& r) {
  if (r.CrearAviso == 0) {
    r.Mtime = MilliSecs() + 1000;
    r.CrearAviso = 1;
  }
  DrawCard(r, false);
  if (MilliSecs() > r.Mtime)
    r.ReadyEstado = ShowsReady(r) ? ReadyEstadoCerrarReady : ReadyEstadoCerrarStart;
}

void cerrarReady(ReadyM& r, int& empezar) {
  if (!(r.escala > 0)) return;
  if (MilliSecs() > r.tempor) {
    r.tempor = MilliSecs() + 8;
    // The tenth step lands just below 0.
    r.escala = r.escala - 0.1f;
  }
  if (r.escala < 0) {
    r.escala = 0;
    if (ShowsReady(r)) {
      r.ReadyEstado = ReadyEstadoAbrirStart;
    } else {
      r.ReadyRender = 0;
      r.ReadyEstado = ReadyEstadoFin;
      empezar = 1;
    }
  }
  DrawCard(r, true);
}

}  // namespace

}  // namespace quillon
