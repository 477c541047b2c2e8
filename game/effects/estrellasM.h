#pragma once
// The two scrolling star layers.
#include "platform/platform.h"

namespace quillon {

struct EstrellasM;

// One star; both layers hold objects of this type.
struct Testrellas {
  float posx = 0;
  float posy = 0;
  float incrementox = 0;
  float incrementoy = 0;
  platform::Image img;  // the star picture, shared by every star

  explicit Testrellas(const platform::Image& estrella);
  void moverEStrellas(float possx, float possy);
  static void crear(EstrellasM& e);                          // fills layer 1
  static void render(EstrellasM& e, float movx, float movy);  // moves and draws layer 1
};

// Holds layer 2's fill and pass; its stars are Testrellas.
struct Testrellas2 {
  static void crear(EstrellasM& e);
  static void render(EstrellasM& e, float movx, float movy);
};

struct EstrellasM {
  platform::Image estrella;
  platform::List<Testrellas> listaestrellas;   // layer 1
  platform::List<Testrellas> listaestrellas2;  // layer 2
};

void EstrellasH(EstrellasM& e);  // both layers one step left
void EstrellasV(EstrellasM& e);  // both layers one step up

}  // namespace quillon
