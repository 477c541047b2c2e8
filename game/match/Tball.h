#pragma once
// The ball.
#include "platform/platform.h"

namespace quillon {

struct Quillon;

struct Tball {
  float bx = 300;
  float by = 240;
  float sx = -4;
  float sy = 4;
  platform::Image img;   // superpelota
  platform::Image glow;  // gsuperpelota
  float azarx = 0;
  float azary = 0;
  float incremento = 0;
  int ballframe = 4;
  int timeframe = 0;
  int dirframe = -1;

  explicit Tball(Quillon& g);
  void iniciar(Quillon& g);
  void update(Quillon& g);
  void render(Quillon& g);

  // The steps of update, in the order it runs them.
  void spinAndMove(Quillon& g);       // spin cell on its 25 ms timer, then velocity plus drift
  void leftPaddleBlock(Quillon& g);   // contact test with raqueta1 and the whole response
  void rightPaddleBlock(Quillon& g);  // contact test with raqueta2 and the whole response
  void wallsGoalsServe(Quillon& g);   // top and bottom walls, then goals and the serve
};

}  // namespace quillon
