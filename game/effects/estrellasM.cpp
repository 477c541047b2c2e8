#include "game/effects/estrellasM.h"

#include <memory>

#include "game/flow/Quillon.h"

namespace quillon {

using namespace platform;

namespace {

constexpr int kStarsPerLayer = 101;

void FillLayer(Quillon& g, const List<Testrellas>& layer) {
  for (int i = 0; i < kStarsPerLayer; ++i) {
    auto star = std::make_shared<Testrellas>(g);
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

Testrellas::Testrellas(Quillon& g) : img(g.estrellasM.estrella) {}

void Testrellas::moverEStrellas(float possx, float possy) {
  posx = static_cast<float>(static_cast<double>(posx) + possx);
  posy = static_cast<float>(static_cast<double>(posy) + possy);
  // A wrap lands exactly on the far edge; the overshoot is dropped.
  if (posx > 640) posx = 0;
  if (posx < 0) posx = 640;
  if (posy > 480) posy = 0;
  if (posy < 0) posy = 480;
}

void Testrellas::crear(Quillon& g) { FillLayer(g, g.estrellasM.listaestrellas); }

void Testrellas::render(Quillon& g, float movx, float movy) {
  DrawLayer(g.estrellasM.listaestrellas, movx, movy);
}

void Testrellas2::crear(Quillon& g) { FillLayer(g, g.estrellasM.listaestrellas2); }

void Testrellas2::render(Quillon& g, float movx, float movy) {
  DrawLayer(g.estrellasM.listaestrellas2, movx, movy);
}

void EstrellasH(Quillon& g) {
  Testrellas::render(g, -1.5f, 0);
  Testrellas2::render(g, -1.0f, 0);
}

void EstrellasV(Quillon& g) {
  Testrellas::render(g, 0, -2.0f);
  Testrellas2::render(g, 0, -1.0f);
}

}  // namespace quillon
