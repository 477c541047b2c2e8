#include "game/effects/introgame.h"

namespace quillon {

using namespace platform;

namespace {

// One logo layer: a faint base copy with the blending in force, then a flickering additive glow.
void FlashLayer(const Image& image, int x, int& deadline, float& level, float baseAlpha,
                int periodMs, float floor) {
  SetAlpha(baseAlpha);
  DrawImage(image, static_cast<float>(x), 0, 0);
  if (MilliSecs() > deadline) {
    // Integer division: full strength once in four rolls, else nothing (lifted to the floor).
    level = static_cast<float>(Rand(7, 10) / 10);
    deadline = MilliSecs() + periodMs;
  }
  if (level < floor) level = floor;
  SetAlpha(level);
  SetBlend(LIGHTBLEND);
  DrawImage(image, static_cast<float>(x), 0, 0);
  SetAlpha(1);
}

void aparecen(const Introgame& in);
void flashkivar(Introgame& in);
void flashlumosine(Introgame& in);
void flashgames(Introgame& in);

}  // namespace

void CargarIntro(Introgame& in, EstrellasM& stars) {
  Cls();
  Flip(-1);

  PlaySound(in.neon, in.canal3);

  in.tiempoentrada = MilliSecs() + 2;
  while (!(MilliSecs() > in.tiempoentrada)) {
  }

  aparecen(in);

  in.tiempoentrada = MilliSecs() + 5000;
  for (;;) {
    Cls();
    EstrellasV(stars);
    flashkivar(in);
    flashlumosine(in);
    flashgames(in);
    if (MilliSecs() > in.tiempoentrada) in.tiempocumplido = 1;
    Flip(-1);
    // Each test is asked only when those before it came out false, so a press the intro
    // does not ask for stays counted for the menu.
    if (in.tiempocumplido == 1) break;
    if (JoyHit(0, 0) != 0) break;
    if (KeyHit(KEY_SPACE) != 0) break;
  }

  StopChannel(in.canal3);

  for (;;) {
    Cls();
    EstrellasV(stars);
    // Pushed out of reach every frame: the flicker freezes while the logo slides away.
    in.tiempolumosine = MilliSecs() + 2000;
    in.tiempokivar = MilliSecs() + 2000;
    in.tiempogame = MilliSecs() + 2000;
    flashkivar(in);
    flashlumosine(in);
    flashgames(in);
    in.posx += 14;
    in.posgx -= 16;
    Flip(-1);
    if (in.posx > 640) break;
  }
}

namespace {

void aparecen(const Introgame& in) {
  SetBlend(ALPHABLEND);
  float i = 0;
  while (i <= 1) {
    Cls();
    SetAlpha(i);
    DrawImage(in.kivar, 0, 0, 0);
    DrawImage(in.lumosine, 0, 0, 0);
    DrawImage(in.games, 0, 0, 0);
    Flip(-1);
    i = i + 0.05f;
  }
}

void flashkivar(Introgame& in) {
  FlashLayer(in.kivar, in.posx, in.tiempokivar, in.intensidad, 0.2f, 35, 0.3f);
}

void flashlumosine(Introgame& in) {
  FlashLayer(in.lumosine, in.posx, in.tiempolumosine, in.gintensidad, 0.3f, 50, 0.4f);
}

void flashgames(Introgame& in) {
  FlashLayer(in.games, in.posgx, in.tiempogame, in.ggintensidad, 0.3f, 50, 0.4f);
}

}  // namespace

}  // namespace quillon
