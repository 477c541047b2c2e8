/*
 * Opens missing standard streams first, then returns the game's exit status.
 */
#include "game/flow/Quillon.h"
#include "platform/platform.h"

int main() {
  platform::OpenMissingStandardStreams();
  return quillon::RunQuillon();
}
