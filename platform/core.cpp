// What the platform runs with (a player's machine, or a test's injections), SDL start-up, reset
// and the clean end of the program.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/internal.h"

namespace platform {
namespace detail {
namespace {

struct Core {
  testing::Config config = ProductionConfig();
  Uint32 started = 0;  // SDL subsystems brought up
};

Core& TheCore() {
  static Core core;
  return core;
}

}  // namespace

testing::Config ProductionConfig() {
  testing::Config c;
  c.clock = testing::Clock::Real;
  c.video = testing::Video::Window;
  c.audio = testing::Audio::Device;
  c.recordDrawCalls = false;
  return c;
}

const testing::Config& CurrentConfig() { return TheCore().config; }

bool InitSubsystem(Uint32 flags) {
  Core& core = TheCore();
  if ((core.started & flags) == flags) return true;
  if (core.started == 0) {
    // SDL's own signal handlers stay: they turn SIGINT and SIGTERM into a quit request, which the
    // next Flip answers through Shutdown with status 0, as a window close.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  }
  if (SDL_InitSubSystem(flags) != 0) return false;
  core.started |= flags;
  return true;
}

void ForgetSubsystem(Uint32 flags) { TheCore().started &= ~flags; }

void StartSubsystems() {
  const testing::Config& c = TheCore().config;
  if (c.render) StartVideoDriver();
  if (c.audio == testing::Audio::Device) StartAudioDriver();
  StartJoystickDriver();
  InitSubsystem(SDL_INIT_EVENTS);
}

void QuitProgram() {
  Shutdown();
  std::exit(0);
}

}  // namespace detail

void OpenMissingStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened < 0) return;  // nothing better to put there
    // The lowest free number, which is `fd` unless a lower one was also closed and is still free.
    if (opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

void Shutdown() {
  // Audio first: closing the device waits for the mixer thread to leave the callback and end, so
  // nothing after this point can be read from another thread.
  detail::ResetAudio();
  detail::ResetInput();
  detail::ResetDisplay();
  SDL_Quit();
  detail::TheCore().started = 0;
}

namespace testing {

void Reset(const Config& config) {
  detail::ResetAudio();
  detail::ResetInput();
  detail::ResetDisplay();
  detail::ResetDrawState();
  detail::ResetStore();
  detail::ResetRandom();
  detail::TheCore().config = config;
  detail::ResetClock();
}

}  // namespace testing
}  // namespace platform

#if defined(__SANITIZE_ADDRESS__)
// SDL 2.26 and Mesa keep a few blocks past SDL_Quit (and Mesa's GL driver loses its own on
// unload); they are not ours to free. Valgrind finds none of them lost in a plain build.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libSDL2-2.0.so\n";
}
#endif
