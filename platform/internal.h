#pragma once
// State shared by the platform's own source files. Nothing outside platform/ includes this.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/testing.h"

namespace platform::detail {

// What a player's machine runs with until a test calls testing::Reset.
testing::Config ProductionConfig();

// The configuration in force.
const testing::Config& CurrentConfig();

// Brings up an SDL subsystem once; answers false when it cannot start.
bool InitSubsystem(Uint32 flags);
// Notes that a subsystem was shut down by its owner.
void ForgetSubsystem(Uint32 flags);
// In the AddressSanitizer build, keeps the GL driver that Mesa has loaded mapped until the
// process ends, so that the leak check at the end can name it (a no-op in other builds).
void KeepGlDriverMapped();

// Brings up every SDL subsystem the configuration will use: the video driver (when it renders),
// the audio device (when it asks for one), the joysticks and the events. Their start is where
// libraries fork (libdbus its dbus-launch, libpulse its daemon), so it runs before any thread of
// ours does. One that cannot start is left to its first use, which reports it as ever.
void StartSubsystems();
// Its parts, each in its module.
void StartVideoDriver();
void StartAudioDriver();
void StartJoystickDriver();

// --- the benchmarks' probe: reports the operation's begin and end around its scope.
class ProbeScope {
 public:
  explicit ProbeScope(testing::Operation operation);
  ~ProbeScope();
  ProbeScope(const ProbeScope&) = delete;
  ProbeScope& operator=(const ProbeScope&) = delete;

 private:
  testing::Operation operation_;
  bool reported_;
};

// --- clock
// The clock without counting as a reading (the busy-wait rule counts game reads only).
int PeekMillis();
// Called by Flip after frame `frame` has been presented.
void ClockFrame(int frame);
void ResetClock();

// --- store
void ResetStore();
// The store still holds these bytes under the url's name (without counting as an open).
bool StoreHolds(const std::string& url, const unsigned char* data, int size);

// --- random
void ResetRandom();

// --- drawing
// Frame deadlines on a grid of `period` (any unit) counted from the first frame, which goes out at
// once. A frame late by up to a period is caught up by the ones after it, keeping the average
// rate; one later than that starts the grid again from its own time rather than hurry.
struct FrameGrid {
  double period = 0;
  double deadline = 0;
  bool started = false;
  // The moment the frame being presented at `now` is due.
  double Next(double now) {
    deadline = started ? deadline + period : now;
    started = true;
    if (deadline + period < now) deadline = now;
    return deadline;
  }
};
void ResetDisplay();
void ResetDrawState();

// --- input
void ResetInput();
// Pumps the system's events into the key table; handles a quit request.
void PumpEvents();

// --- audio
void ResetAudio();
// Frees channels that have finished (called once a frame).
void AudioHousekeeping();
// For tests: the rate of the open device (0 without one), and the length a sound plays for on
// it, in device frames (-1 when it was not loaded for the mixer).
int DeviceRate();
int DeviceFrames(const Sound& sound);
// For tests: opens the driver and stops the device's own calls of the mixer for good, so that
// from then on only MixForTest moves the channels. Call it before the first PlaySound whose
// output a test reads: the device thread would otherwise mix some of it first.
void TakeOverMixerForTest();
// For tests: mixes `frames` stereo frames into `out` as the device would have.
void MixForTest(float* out, int frames);

// Ends the program cleanly with status 0, as after a quit request.
[[noreturn]] void QuitProgram();

// --- decoders (pure functions, no SDL)

// Memory for decoded pixels, counted (testing::DecodedPixelBytes). A buffer of some pages gets
// pages of its own, so that letting it go hands them back to the system at once: freed on the
// heap, it would stay resident wherever the heap cannot shrink. Throws std::bad_alloc.
void* AllocatePixelBytes(std::size_t bytes);
void FreePixelBytes(void* p, std::size_t bytes) noexcept;

// Growing a vector with this allocator leaves the new elements unwritten: pixel buffers are filled
// by the decoder or by a copy straight after, so zeroing them first would be wasted work.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  UninitializedAllocator() noexcept = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocatePixelBytes(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FreePixelBytes(p, n * sizeof(T)); }
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using Pixels = std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>>;

struct Picture {
  int width = 0, height = 0;
  bool hasAlpha = false;
  Pixels pixels;  // RGBA, 8 bits each, row-major; alpha 255 when !hasAlpha
};
// Decodes a PNG file held in memory. False for anything that is not a whole, valid PNG.
// verifyChecksums false skips the chunk CRCs and the image data's Adler-32: only for bytes that
// were verified when the build embedded them.
bool DecodePng(const unsigned char* data, int size, Picture& out, bool verifyChecksums = true);
// Every chunk's CRC and the image data's zlib stream (its Adler-32 included) hold, and the file
// is whole: signature, IHDR first, IEND last with nothing after it.
bool PngChecksumsHold(const unsigned char* data, std::size_t size);
// The picture of a stored file: the one decoded ahead for built-in bytes, or a fresh decode.
bool DecodeStoredPicture(const unsigned char* data, int size, Picture& out);
// Stops the decoding ahead and drops its pictures (part of testing::Reset).
void ResetDecodeAhead();
// Encodes 8-bit RGBA pixels as a PNG file.
bool EncodePng(int width, int height, const std::uint8_t* rgba, std::vector<unsigned char>& out);

struct WaveData {
  int rate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;  // interleaved
  int frames() const { return channels ? static_cast<int>(samples.size()) / channels : 0; }
};
// Reads a RIFF WAVE file of 8- or 16-bit PCM, mono or stereo, held in memory. False when the file
// is damaged or of another kind.
bool ReadWave(const unsigned char* data, int size, WaveData& out);

}  // namespace platform::detail
