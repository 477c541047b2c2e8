#pragma once
// State shared by the platform's own source files. Nothing outside platform/ includes this.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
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

// --- clock
// The clock without counting as a reading (the busy-wait rule counts game reads only).
int PeekMillis();
// Called by Flip after frame `frame` has been presented.
void ClockFrame(int frame);
void ResetClock();

// --- store
void ResetStore();

// --- random
void ResetRandom();

// --- drawing
void ResetDisplay();
void ResetDrawState();
int DisplayGeneration();  // changes each time a display is opened
SDL_Renderer* CurrentRenderer();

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
// For tests: stops the device's own calls of the mixer, then mixes `frames` stereo frames into
// `out` as the device would have.
void MixForTest(float* out, int frames);

// Ends the program cleanly with status 0, as after a quit request.
[[noreturn]] void QuitProgram();

// --- decoders (pure functions, no SDL)
struct Picture {
  int width = 0, height = 0;
  bool hasAlpha = false;
  std::vector<std::uint8_t> pixels;  // RGBA, 8 bits each, row-major; alpha 255 when !hasAlpha
};
// Decodes a PNG file held in memory. False for anything that is not a whole, valid PNG.
bool DecodePng(const unsigned char* data, int size, Picture& out);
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
