#pragma once
// The glowing trail behind the ball.
#include <vector>

#include "platform/platform.h"

namespace quillon {

struct TestelaBola {
  platform::Image energiaesfera;
  std::vector<int> pposx;    // 20 nodes, newest first, once the start-up has made them
  std::vector<int> pposy;
  std::vector<float> ppesc;  // draw scale of each node
};

void IniciarNodosEnergia(TestelaBola& t, float posicionNodosx, float posicionNodosY);
void UpdateNodosEnergia(TestelaBola& t, float posicionNodosx, float posicionNodosY);
void RenderNodosEnergia(const TestelaBola& t);

}  // namespace quillon
