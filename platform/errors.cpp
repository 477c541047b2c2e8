#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace platform {

void RuntimeError(const std::string& message) {
  std::fputs(message.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  Shutdown();
  // No destructors: the error may stand anywhere in the game's own code.
  std::_Exit(1);
}

void NullObjectError() { RuntimeError("Attempt to access field or method of Null object"); }

}  // namespace platform
