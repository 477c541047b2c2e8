#include "game/effects/TestelaBola.h"

#include <cstddef>

namespace quillon {

using namespace platform;

namespace {

constexpr int kNodos = 20;

// The arrays are made by the start-up; indexing past one stops the program, as every index out of
// range does.
void CheckArrays(const TestelaBola& t) {
  const auto n = static_cast<std::size_t>(kNodos);
  if (t.pposx.size() < n || t.pposy.size() < n || t.ppesc.size() < n) {
    RuntimeError("Attempt to index array element beyond array length");
  }
}


void EstablecerEscala(TestelaBola& t) {
  CheckArrays(t);
  // The running value carries each step's rounding into the next.
  float Tamanio = 1;
  t.ppesc[0] = 1;
  for (int i = 1; i < kNodos; ++i) {
    Tamanio = Tamanio - 0.05f;
    t.ppesc[i] = Tamanio;
  }
}

}  // namespace

void IniciarNodosEnergia(TestelaBola& t, float /*posicionNodosx*/, float /*posicionNodosY*/) {
  CheckArrays(t);
  // Parked off screen, whatever point the caller names.
  for (int i = 0; i < kNodos; ++i) {
    t.pposx[i] = -30;
    t.pposy[i] = -30;
  }
  EstablecerEscala(t);
}

void UpdateNodosEnergia(TestelaBola& t, float posicionNodosx, float posicionNodosY) {
  CheckArrays(t);
  for (int i = kNodos - 1; i >= 1; --i) {
    t.pposx[i] = t.pposx[i - 1];
    t.pposy[i] = t.pposy[i - 1];
  }
  t.pposx[0] = static_cast<int>(posicionNodosx);
  t.pposy[0] = static_cast<int>(posicionNodosY);
}

void RenderNodosEnergia(const TestelaBola& t) {
  CheckArrays(t);
  SetBlend(LIGHTBLEND);
  SetAlpha(0.2f);
  // Newest first, so the older, smaller nodes lie over it.
  for (int i = 0; i < kNodos; ++i) {
    SetImageHandle(t.energiaesfera, static_cast<float>(ImageWidth(t.energiaesfera) / 2),
                   static_cast<float>(ImageHeight(t.energiaesfera) / 2));
    SetScale(t.ppesc[i], t.ppesc[i]);
    DrawImage(t.energiaesfera, static_cast<float>(t.pposx[i]), static_cast<float>(t.pposy[i]), 0);
  }
  SetScale(1, 1);
  SetAlpha(1);
  SetBlend(ALPHABLEND);
}

}  // namespace quillon
