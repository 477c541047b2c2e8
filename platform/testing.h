#pragma once
// What differs between a player's machine and a test is injected here, not forked: the clock, the
// input, the video driver and the audio driver. The game never includes this header; tests,
// tools/sim and the benchmarks do.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace platform::testing {

// Until a test calls Reset the platform runs as on a player's machine: real clock, a window,
// the audio device (or the silent driver), no draw-call record.
enum class Clock { Real, Virtual };
enum class Video { Window, Offscreen };
enum class Audio { Device, Null, Recorder };

struct Config {
  // Virtual: MilliSecs() reads a clock that Flip moves to floor(n * 1000 / 60) ms at frame n. A
  // busy wait on MilliSecs with no Flip between still ends: after 1000 readings without a Flip
  // the virtual clock moves on by 1 ms.
  Clock clock = Clock::Virtual;
  // Offscreen: SDL's offscreen video driver with the OpenGL renderer (Mesa); no X needed.
  Video video = Video::Offscreen;
  // Recorder: plays nothing, but logs every play and stop (AudioLog) and answers ChannelPlaying
  // from each sound's own length on the platform clock, as a device would. AudioDriverName()
  // answers "Recorder".
  // Null: the silent driver, as when no device opens.
  Audio audio = Audio::Recorder;
  // Record each frame's draw calls (LastFrameDrawCalls) and keep its pixels readable (ReadPixels).
  bool recordDrawCalls = true;
  // false: no window, renderer or textures (no GPU work), for long runs. Draw calls are still
  // checked and recorded, and Flip still counts frames, moves the clock, runs the frame hook and
  // pumps events; ReadPixels answers nothing and DisplayOpen false.
  bool render = true;
};

// Puts the platform back to its state at program start with the given injections: closes any
// display and the audio driver, empties the store, resets the clock to 0, the random generator to
// its initial state, key and joystick tables (detaching virtual joysticks) and every log. A test
// calls it first.
void Reset(const Config& config = {});

// Frames presented by Flip since Reset.
int FrameCount();

// Called inside every Flip, after the frame is presented and recorded and before input events are
// pumped, with the number of the frame just presented (1 for the first Flip). A script injects
// the input for the next frame here, and may throw to stop a run. Reset removes the hook.
void SetFrameHook(std::function<void(int frame)> hook);

// Thrown by a frame hook (or anything a test calls) to end a simulated run early; the runner
// catches it.
struct StopRun {};

// Queues a key press or release as the system would deliver it: the game sees it when the next
// Flip pumps the events. `code` is one of the game's key codes (27, 32, 37-40, 65, 81).
void KeyEvent(int code, bool down);

// SDL virtual joysticks. Attach before JoyCount is first called for them to be found. Returns the
// SDL device index. Buttons: 0 south, 1 east. Axes: 0 x, 1 y, values -1..1.
int AttachVirtualJoystick();
// gamepad false: a plain joystick that SDL has no mapping for (2 axes, 8 buttons, 1 hat), read
// through the raw joystick path.
int AttachVirtualJoystick(bool gamepad);
// A gamepad's buttons are SDL's controller buttons: 0 south, 1 east, ..., 11-14 the D-pad
// (up, down, left, right).
void SetJoystickButton(int device, int button, bool down);
void SetJoystickAxis(int device, int axis, float value);
// Hat `hat` of a plain joystick: x and y -1, 0 or +1.
void SetJoystickHat(int device, int hat, int x, int y);
void DetachVirtualJoystick(int device);

// One recorded DrawImage call.
struct DrawCall {
  std::string image;  // ImageName of the image
  int frame = 0;      // cell
  float x = 0, y = 0;
  float handleX = 0, handleY = 0;
  float scaleX = 1, scaleY = 1;
  int blend = 0;
  float alpha = 1;  // as set, before clamping

  bool operator==(const DrawCall&) const = default;  // exact, field by field
};
// How a failed comparison in a test shows a call: every field, floats to their last digit.
inline void PrintTo(const DrawCall& c, std::ostream* os) {
  const auto precision = os->precision(9);
  *os << "{" << c.image << " cell " << c.frame << " at (" << c.x << ", " << c.y << ") handle ("
      << c.handleX << ", " << c.handleY << ") scale (" << c.scaleX << ", " << c.scaleY
      << ") blend " << c.blend << " alpha " << c.alpha << "}";
  os->precision(precision);
}
// The draw calls of the frame last presented, in order (cleared by Cls and at each Flip).
const std::vector<DrawCall>& LastFrameDrawCalls();
// The draw calls made since the last Flip (the frame being drawn).
const std::vector<DrawCall>& CurrentDrawCalls();

// The pixels of the frame last presented, 640 x 480 logical pixels, RGBA 8 bits each, row-major.
std::vector<std::uint8_t> ReadPixels();
// Writes ReadPixels() as an 8-bit RGBA PNG. Answers false on failure.
bool WriteFramePng(const std::string& path);

// One logged audio event.
struct AudioEvent {
  int ms = 0;          // MilliSecs() at the event
  int frame = 0;       // FrameCount() at the event
  std::string what;    // "play", "stop", "alloc", "load"
  std::string sound;   // SoundName, or "" for "stop" and "alloc"
  int channel = 0;     // id of the channel: allocated channels 1, 2, 3, ... in allocation order;
                       // fresh self-freeing channels get ids from 1000 on
  bool allocated = false;  // the channel was reserved with AllocChannel
};
const std::vector<AudioEvent>& AudioLog();

// Names opened through the store (OpenStream), in order.
const std::vector<std::string>& StoreOpenLog();

// Number of random generator steps made since Reset (or since the last SeedRnd).
long long RandomSteps();
// The generator's state.
int RandomState();

// Bytes of decoded pixels the platform holds: pictures decoded ahead and not yet loaded, and the
// cells of images that have not had their first texture (a cell lets its pixels go once the
// renderer holds them, keeping one bit a texel for collisions).
long long DecodedPixelBytes();

// True while a display is open.
bool DisplayOpen();

// The operations a benchmark times, as the game calls them. LoadAnimImage counts as LoadImage.
// Inside a Flip that renders: Wait is the wait for the frame's deadline, once the frame is
// rendered (on a real clock only), and Present the present after it.
enum class Operation { Flip, Graphics, LoadImage, LoadSound, JoyCount, Wait, Present };
// Called as one of them begins (begun true) and as it ends. A Flip's frame hook runs inside it.
// Reset leaves the probe in place; none is set at program start.
using Probe = std::function<void(Operation operation, bool begun)>;
void SetProbe(Probe probe);

}  // namespace platform::testing
