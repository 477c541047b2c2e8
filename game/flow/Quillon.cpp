#include "game/flow/Quillon.h"

#include "game/startup/startup.h"

namespace quillon {

int RunQuillon() {
  auto g = std::make_unique<Quillon>();
  Startup(*g);
  MainProgram(*g);
  return 0;
}

}  // namespace quillon
