// Polled input: our own key table fed by SDL's key events, and joysticks sampled per query.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/internal.h"

namespace platform {
namespace {

// Key codes index the tables directly, so only codes 0 to 255 are ever read or counted.
constexpr int kKeys = 256;
constexpr int kButtons = 32;

// One per joystick found by JoyCount, kept at its port number; pad and joy are never both set.
struct Port {
  SDL_GameController* pad = nullptr;  // when SDL knows a mapping for the device
  SDL_Joystick* joy = nullptr;        // otherwise
  // Each button's state at the port's last sample, for edge detection.
  std::array<bool, kButtons> previous{};
  // Presses counted since the last JoyHit of each button.
  std::array<int, kButtons> hits{};
};

struct VirtualDevice {
  // The index is the device index SDL gave at attach time, but device indices shift as devices
  // come and go. The instance id stays fixed, so CloseVirtual finds the device by it.
  int index = 0;  // as returned to the test
  SDL_JoystickID id = -1;
  SDL_Joystick* handle = nullptr;
};

// Every entry point reaches this one static instance; ResetInput replaces it wholesale.
struct InputState {
  std::array<bool, kKeys> down{};
  std::array<int, kKeys> hits{};
  bool enumerated = false;
  std::vector<Port> ports;
  std::vector<VirtualDevice> virtuals;
};

InputState& In() {
  static InputState state;
  return state;
}

// Only these eight keys reach the tables, so KeyDown and KeyHit of any other code always answer 0.
int GameKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_ESCAPE: return KEY_ESCAPE;
    case SDLK_SPACE: return KEY_SPACE;
    case SDLK_LEFT: return KEY_LEFT;
    case SDLK_UP: return KEY_UP;
    case SDLK_RIGHT: return KEY_RIGHT;
    case SDLK_DOWN: return KEY_DOWN;
    case SDLK_a: return KEY_A;
    case SDLK_q: return KEY_Q;
    default: return -1;
  }
}

// The inverse of GameKey, used to turn a test's key code back into an SDL event.
SDL_Keycode SdlKey(int code) {
  switch (code) {
    case KEY_ESCAPE: return SDLK_ESCAPE;
    case KEY_SPACE: return SDLK_SPACE;
    case KEY_LEFT: return SDLK_LEFT;
    case KEY_UP: return SDLK_UP;
    case KEY_RIGHT: return SDLK_RIGHT;
    case KEY_DOWN: return SDLK_DOWN;
    case KEY_A: return SDLK_a;
    case KEY_Q: return SDLK_q;
    default: return SDLK_UNKNOWN;
  }
}

// Safe to call repeatedly: InitSubsystem starts SDL only once, and the hint and event states are
// simply set again.
bool StartJoysticks() {
  // Button 0 is the south face button on every pad, whatever its label says.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  if (!detail::InitSubsystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER)) return false;
  // Joysticks are read when the game asks, not through events.
  SDL_JoystickEventState(SDL_IGNORE);
  SDL_GameControllerEventState(SDL_IGNORE);
  return true;
}

bool Attached(const Port& p) {
  if (p.pad) return SDL_GameControllerGetAttached(p.pad) == SDL_TRUE;
  return p.joy && SDL_JoystickGetAttached(p.joy) == SDL_TRUE;
}

bool ButtonDown(const Port& p, int button) {
  if (p.pad) {
    // Buttons past the controller's range, up to kButtons, read as up rather than passing an
    // invalid enum to SDL.
    if (button >= SDL_CONTROLLER_BUTTON_MAX) return false;
    return SDL_GameControllerGetButton(p.pad, static_cast<SDL_GameControllerButton>(button)) != 0;
  }
  if (button >= SDL_JoystickNumButtons(p.joy)) return false;
  return SDL_JoystickGetButton(p.joy, button) != 0;
}

// Full deflection either way reads exactly -1 or +1.
float AxisValue(Sint16 v) { return v < 0 ? static_cast<float>(v) / 32768.0f : static_cast<float>(v) / 32767.0f; }

// The d-pad or hat wins over the stick. For example, d-pad right held with the stick pushed left
// reads +1. A plain joystick uses its axes 0 and 1 for X and Y.
float Axis(const Port& p, int axis) {
  if (p.pad) {
    const auto minus = axis == 0 ? SDL_CONTROLLER_BUTTON_DPAD_LEFT : SDL_CONTROLLER_BUTTON_DPAD_UP;
    const auto plus = axis == 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    const int dpad = SDL_GameControllerGetButton(p.pad, plus) - SDL_GameControllerGetButton(p.pad, minus);
    if (dpad != 0) return static_cast<float>(dpad);
    return AxisValue(SDL_GameControllerGetAxis(
        p.pad, axis == 0 ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_LEFTY));
  }
  if (SDL_JoystickNumHats(p.joy) > 0) {
    const Uint8 hat = SDL_JoystickGetHat(p.joy, 0);
    int v = 0;
    if (axis == 0) v = ((hat & SDL_HAT_RIGHT) ? 1 : 0) - ((hat & SDL_HAT_LEFT) ? 1 : 0);
    else v = ((hat & SDL_HAT_DOWN) ? 1 : 0) - ((hat & SDL_HAT_UP) ? 1 : 0);
    if (v != 0) return static_cast<float>(v);
  }
  if (axis >= SDL_JoystickNumAxes(p.joy)) return 0;
  return AxisValue(SDL_JoystickGetAxis(p.joy, axis));
}

// Reads the joystick of a port now, counting a press for each button down now and up at the
// port's previous sample. Null for a port without a joystick.
Port* Sample(int port) {
  InputState& s = In();
  if (port < 0 || port >= static_cast<int>(s.ports.size())) return nullptr;
  Port& p = s.ports[static_cast<std::size_t>(port)];
  // This call is needed on every query, since joystick events are ignored and nothing else updates
  // SDL's joystick state.
  SDL_JoystickUpdate();
  if (!Attached(p)) {
    // An unplugged pad reads centred and reports no press, like a port without a joystick.
    p.previous.fill(false);
    p.hits.fill(0);
    return nullptr;
  }
  for (int b = 0; b < kButtons; ++b) {
    const bool down = ButtonDown(p, b);
    // Only an up-to-down change counts. Two queries while a button stays held add one press, not
    // two.
    if (down && !p.previous[static_cast<std::size_t>(b)]) ++p.hits[static_cast<std::size_t>(b)];
    p.previous[static_cast<std::size_t>(b)] = down;
  }
  return &p;
}

// The device index is searched for by instance id because indices shift. Nulling the handle makes
// FindVirtual skip the device from then on.
void CloseVirtual(VirtualDevice& v) {
  const int n = SDL_NumJoysticks();
  for (int i = 0; i < n; ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == v.id) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  }
  if (v.handle) SDL_JoystickClose(v.handle);
  v.handle = nullptr;
}

VirtualDevice* FindVirtual(int device) {
  for (VirtualDevice& v : In().virtuals) {
    if (v.index == device && v.handle) return &v;
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Keyboard

int KeyHit(int key) {
  // An out-of-range key reads 0 and clears nothing.
  if (key < 0 || key >= kKeys) return 0;
  const int n = In().hits[static_cast<std::size_t>(key)];
  In().hits[static_cast<std::size_t>(key)] = 0;
  return n;
}

int KeyDown(int key) {
  if (key < 0 || key >= kKeys) return 0;
  return In().down[static_cast<std::size_t>(key)] ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Joysticks

int JoyCount() {
  // The probe reports this call's begin and end for the benchmarks.
  const detail::ProbeScope probe(testing::Operation::JoyCount);
  InputState& s = In();
  if (s.enumerated) return static_cast<int>(s.ports.size());
  // This is set before the start is tried, so a failed start answers 0 ports for the rest of the
  // run.
  s.enumerated = true;
  if (!StartJoysticks()) return 0;
  const int n = SDL_NumJoysticks();
  for (int i = 0; i < n; ++i) {
    Port p;
    // A controller mapping is preferred. If the controller cannot open, the raw joystick is tried
    // instead.
    if (SDL_IsGameController(i)) p.pad = SDL_GameControllerOpen(i);
    if (!p.pad) p.joy = SDL_JoystickOpen(i);
    // A device that opens neither way gets no port, so later devices take lower port numbers.
    if (p.pad || p.joy) s.ports.push_back(p);
  }
  // Buttons already held when the pads are found count as pressed at their first sample.
  return static_cast<int>(s.ports.size());
}

int JoyHit(int button, int port) {
  Port* p = Sample(port);
  // Sampling comes before the button check, so even an invalid button query updates the port's
  // press counts.
  if (!p || button < 0 || button >= kButtons) return 0;
  const int n = p->hits[static_cast<std::size_t>(button)];
  p->hits[static_cast<std::size_t>(button)] = 0;
  return n;
}

float JoyX(int port) {
  const Port* p = Sample(port);
  return p ? Axis(*p, 0) : 0.0f;
}

float JoyY(int port) {
  const Port* p = Sample(port);
  return p ? Axis(*p, 1) : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Events

namespace detail {

void StartJoystickDriver() { StartJoysticks(); }

// Called by Flip each frame; keys change only here.
void PumpEvents() {
  if (!InitSubsystem(SDL_INIT_EVENTS)) return;
  InputState& s = In();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // QuitProgram does not return, so control never falls into the key cases.
        QuitProgram();
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const int code = GameKey(e.key.keysym.sym);
        if (code < 0) break;
        const bool down = e.type == SDL_KEYDOWN;
        // Auto-repeat events keep the key down but add no press, so a held key counts once.
        if (down && !e.key.repeat) ++s.hits[static_cast<std::size_t>(code)];
        s.down[static_cast<std::size_t>(code)] = down;
        break;
      }
      default:
        break;
    }
  }
}

void ResetInput() {
  InputState& s = In();
  for (Port& p : s.ports) {
    if (p.pad) SDL_GameControllerClose(p.pad);
    if (p.joy) SDL_JoystickClose(p.joy);
  }
  for (VirtualDevice& v : s.virtuals) CloseVirtual(v);
  // Flushing drops events already queued (a KeyEvent not yet pumped, for instance) so they cannot
  // reach the next test.
  if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  // This also clears enumerated, so the next JoyCount searches for joysticks again.
  s = InputState{};
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Test seams

namespace testing {

void KeyEvent(int code, bool down) {
  const SDL_Keycode sym = SdlKey(code);
  // A key outside the eight mapped ones pushes nothing.
  if (sym == SDLK_UNKNOWN || !detail::InitSubsystem(SDL_INIT_EVENTS)) return;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.timestamp = SDL_GetTicks();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  // The event is only queued; the tables change at the next PumpEvents. Its zeroed repeat field
  // makes a down event count as a press.
  SDL_PushEvent(&e);
}

int AttachVirtualJoystick() { return AttachVirtualJoystick(true); }

int AttachVirtualJoystick(bool gamepad) {
  if (!StartJoysticks()) return -1;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  // The gamepad kind is typed as a game controller. The other kind has two axes, eight buttons and
  // a hat, to exercise the raw joystick path in Axis and ButtonDown.
  if (gamepad) {
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Quillon test pad";
  } else {
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = 2;
    desc.nbuttons = 8;
    desc.nhats = 1;
    desc.name = "Quillon test stick";
  }
  // The index returned here is the one tests pass back, and FindVirtual matches on it.
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) return -1;
  VirtualDevice v;
  v.index = index;
  v.handle = SDL_JoystickOpen(index);
  if (!v.handle) return -1;
  v.id = SDL_JoystickInstanceID(v.handle);
  In().virtuals.push_back(v);
  return index;
}

void SetJoystickButton(int device, int button, bool down) {
  if (VirtualDevice* v = FindVirtual(device)) {
    SDL_JoystickSetVirtualButton(v->handle, button, down ? SDL_PRESSED : SDL_RELEASED);
  }
}

void SetJoystickAxis(int device, int axis, float value) {
  if (VirtualDevice* v = FindVirtual(device)) {
    const float c = std::clamp(value, -1.0f, 1.0f);
    // This inverts AxisValue's scaling. For example, -1 gives -32768, +1 gives 32767, and 0.5
    // gives lround(16383.5) = 16384.
    const Sint16 raw = static_cast<Sint16>(c < 0 ? std::lround(c * 32768.0f) : std::lround(c * 32767.0f));
    SDL_JoystickSetVirtualAxis(v->handle, axis, raw);
  }
}

// The signs follow Axis: negative x is left, positive y is down.
void SetJoystickHat(int device, int hat, int x, int y) {
  if (VirtualDevice* v = FindVirtual(device)) {
    Uint8 value = SDL_HAT_CENTERED;
    if (x < 0) value |= SDL_HAT_LEFT;
    if (x > 0) value |= SDL_HAT_RIGHT;
    if (y < 0) value |= SDL_HAT_UP;
    if (y > 0) value |= SDL_HAT_DOWN;
    SDL_JoystickSetVirtualHat(v->handle, hat, value);
  }
}

void DetachVirtualJoystick(int device) {
  if (VirtualDevice* v = FindVirtual(device)) CloseVirtual(*v);
}

}  // namespace testing
}  // namespace platform
