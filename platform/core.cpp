// What the platform runs with (a player's machine, or a test's injections), SDL start-up, reset
// and the clean end of the program.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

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

#if defined(__SANITIZE_ADDRESS__)
void KeepGlDriverMapped() {
  // Mesa unloads its driver when the last context goes; the leak check then sees the blocks the
  // driver kept as "<unknown module>", which no suppression can name. A second reference that
  // is never dropped (RTLD_NODELETE) keeps it mapped.
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* found) {
        const std::string_view name = info->dlpi_name;
        if (name.ends_with("_dri.so")) static_cast<std::vector<std::string>*>(found)->emplace_back(name);
        return 0;
      },
      &drivers);
  for (const std::string& name : drivers) {
    if (void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
  }
}
#else
void KeepGlDriverMapped() {}
#endif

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
// Blocks that libraries keep for the life of the process, not ours to free: SDL 2.26's past
// SDL_Quit; libpulse's, once SDL has talked to a sound server; libdbus's, once SDL has looked for
// the desktop's session bus (found or not). Mesa's GL driver stays mapped for the check (see
// KeepGlDriverMapped), so what it keeps is still reachable and needs no entry.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libSDL2-2.0.so\n"
         "leak:libpulse.so\n"
         "leak:libdbus-1.so\n";
}
#endif
