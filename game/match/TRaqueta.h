#pragma once
// The two paddles.
#include "platform/platform.h"

namespace quillon {

struct Quillon;

struct TRaqueta1 {
  float y = 0;
  float x = 0;
  platform::Image img;
  platform::Image glow;

  explicit TRaqueta1(Quillon& g);  // takes nraqueta1 and ggraqueta1
  void iniciar(Quillon& g);
  void update(Quillon& g);
  void render(Quillon& g);
};

struct TRaqueta2 {
  float y = 0;
  float x = 0;
  platform::Image img2;
  platform::Image glow;

  explicit TRaqueta2(Quillon& g);  // takes nraqueta2 and ggraqueta2
  void iniciar(Quillon& g);
  void inteligencia(Quillon& g);  // the computer player
  void update(Quillon& g);
  void render(Quillon& g);
};

}  // namespace quillon
