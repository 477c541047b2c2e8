#include "game/flow/Quillon.h"

namespace quillon {

int RunQuillon() { return 0; }

}  // namespace quillon
