#include "game/effects/estrellasM.h"

#include <memory>

namespace quillon {

using namespace platform;

namespace {

constexpr int kStarsPerLayer = 101;

void FillLayer(const Image& estrella, const List<Testrellas>& layer) {
  for (int i = 0; i < kStarsPerLayer; ++i) {
    auto star = std::make_shared<Testrellas>(estrella);
    // x before y, star after star: the field must come out the same on every run.
    star->posx = static_cast<float>(Rnd(640));
    star->posy = static_cast<float>(Rnd(480));
    ListAddLast(layer, star);
  }
}

void DrawLayer(const List<Testrellas>& layer, float movx, float movy) {
  // Scale and blend once per layer, not per star.
  SetScale(0.4f, 0.4f);
  SetBlend(LIGHTBLEND);
  for (auto& star : Deref(layer)) {
    star->moverEStrellas(movx, movy);
    DrawImage(star->img, star->posx, star->posy, 0);
  }
  SetScale(1, 1);
  SetBlend(ALPHABLEND);
}

}  // namespace

Testrellas::Testrellas(const Image& estrella) : img(estrella) {}

void Testrellas::moverEStrellas(float possx, float possy) {
  posx = posx + possx;
  posy = posy + possy;
  // A wrap lands exactly on the far edge; the overshoot is dropped.
  if (posx > 640) posx = 0;
  if (posx < 0) posx = 640;
  if (posy > 480) posy = 0;
  if (posy < 0) posy = 480;
}

void Testrellas::crear(EstrellasM& e) { FillLayer(e.estrella, e.listaestrellas); }

void Testrellas::render(EstrellasM& e, float movx, float movy) {
  DrawLayer(e.listaestrellas, movx, movy);
}

void Testrellas2::crear(EstrellasM& e) { FillLayer(e.estrella, e.listaestrellas2); }

void Testrellas2::render(EstrellasM& e, float movx, float movy) {
  DrawLayer(e.listaestrellas2, movx, movy);
}

void EstrellasH(EstrellasM& e) {
  Testrellas::render(e, -1.5f, 0);
  Testrellas2::render(e, -1.0f, 0);
}

void EstrellasV(EstrellasM& e) {
  Testrellas::render(e, 0, -2.0f);
  Testrellas2::render(e, 0, -1.0f);
}

}  // namespace quillon
