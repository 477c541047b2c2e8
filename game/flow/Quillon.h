#pragma once

namespace quillon {

// The program: start-up, then the main program. Returns the process's exit status.
int RunQuillon();

}  // namespace quillon
