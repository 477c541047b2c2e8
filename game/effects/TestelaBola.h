#pragma once
// The glowing trail behind the ball.
#include <vector>

#include "platform/platform.h"

namespace quillon {

struct Quillon;

struct TestelaBola {
  platform::Image energiaesfera;
  std::vector<int> pposx;    // 20 nodes, newest first, once the start-up has made them
  std::vector<int> pposy;
  std::vector<float> ppesc;  // draw scale of each node
};

void EstablecerEscala(Quillon& g);
void IniciarNodosEnergia(Quillon& g, float posicionNodosx, float posicionNodosY);
void UpdateNodosEnergia(Quillon& g, float posicionNodosx, float posicionNodosY);
void RenderNodosEnergia(Quillon& g);

}  // namespace quillon
