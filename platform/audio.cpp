// Sounds and channels over one of three drivers: our mixer on an SDL audio device ("FreeAudio"),
// the silent driver ("Null") when no device opens, or the recorder that tests listen to.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/internal.h"

namespace platform {

enum class Driver { None, Mixer, Null, Recorder };

struct TSound {
  std::string name;
  bool loop = false;
  int lengthMs = 0;  // the recording's own length
  // For the mixer: the recording as it was read (16-bit, its own rate and channels), which the
  // mixer reads at the device's rate, so it plays at its own pitch and length.
  detail::WaveData wave;
  std::size_t deviceFrames = 0;  // its length at the device's rate
  int loadedFor = 0;             // the opening of the device it was measured for (0: none)
};

struct TChannel {
  int id = 0;
  bool allocated = false;
  // Read by the mixer thread; written under the device lock.
  Sound sound;
  std::size_t position = 0;  // in frames
  bool playing = false;
  // For the recorder.
  int startMs = 0;
};

namespace {

struct AudioState {
  Driver driver = Driver::None;
  SDL_AudioDeviceID device = 0;
  int deviceRate = 0;
  int deviceSerial = 0;  // tells conversions for one opening of the device from another
  int openings = 0;
  int allocatedChannels = 0;
  int freshChannels = 0;
  std::vector<Channel> active;  // channels the mixer is playing; guarded by the device lock
  std::vector<testing::AudioEvent> log;
  // Shutdown closes the device long before this; should a way out have missed it, the mixer
  // thread still ends before the list it reads goes.
  ~AudioState() {
    if (device) SDL_CloseAudioDevice(device);
  }
};

AudioState& A() {
  static AudioState state;
  return state;
}

// One output sample of a sound at device frame `frame`, channel `c` (0 left, 1 right). At the
// recording's own rate that is the sample itself; at another it is resampled with 4-point Hermite
// interpolation, ending with the recording's last sample (SDL's own stream converter drops the
// last few milliseconds of a resampled sound).
float SampleAt(const TSound& s, std::size_t frame, std::size_t c, int deviceRate) {
  const detail::WaveData& w = s.wave;
  const std::size_t ch = static_cast<std::size_t>(w.channels);
  const std::size_t from = ch == 1 ? 0 : c;
  if (w.rate == deviceRate) return static_cast<float>(w.samples[frame * ch + from]) / 32768.0f;
  const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(w.frames()) - 1;
  auto sample = [&](std::ptrdiff_t f) {
    f = std::clamp<std::ptrdiff_t>(f, 0, last);
    return static_cast<float>(w.samples[static_cast<std::size_t>(f) * ch + from]) / 32768.0f;
  };
  const double step = static_cast<double>(w.rate) / deviceRate;
  const double pos = static_cast<double>(frame) * step;
  const auto i1 = static_cast<std::ptrdiff_t>(pos);
  const float t = static_cast<float>(pos - static_cast<double>(i1));
  const float y0 = sample(i1 - 1), y1 = sample(i1), y2 = sample(i1 + 1), y3 = sample(i1 + 2);
  const float c1 = 0.5f * (y2 - y0);
  const float c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
  const float c3 = 0.5f * (y3 - y0) + 1.5f * (y1 - y2);
  return ((c3 * t + c2) * t + c1) * t + y1;
}

// The device's callback, on SDL's audio thread with the device lock held: everything it reads
// (the active list, the channels on it and their sounds) is changed only under that lock.
void Mix(void*, Uint8* stream, int len) {
  AudioState& a = A();
  auto* out = reinterpret_cast<float*>(stream);
  const std::size_t samples = static_cast<std::size_t>(len) / sizeof(float);
  std::fill(out, out + samples, 0.0f);
  const std::size_t wanted = samples / 2;
  for (const Channel& ch : a.active) {
    if (!ch->playing || !ch->sound) continue;
    const TSound& s = *ch->sound;
    const std::size_t total = s.deviceFrames;
    std::size_t done = 0;
    while (done < wanted && ch->playing) {
      if (ch->position >= total) {
        if (s.loop && total > 0) {
          ch->position = 0;
        } else {
          ch->playing = false;
          break;
        }
      }
      const std::size_t n = std::min(wanted - done, total - ch->position);
      float* to = out + done * 2;
      for (std::size_t i = 0; i < n; ++i) {
        to[i * 2] += SampleAt(s, ch->position + i, 0, a.deviceRate);
        to[i * 2 + 1] += SampleAt(s, ch->position + i, 1, a.deviceRate);
      }
      done += n;
      ch->position += n;
    }
  }
  for (std::size_t i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Every exit() closes the device before the process tears down, also one that does not pass
// through Shutdown (the X library's own error handler ends the process so). Registered once the
// audio state exists, the hook runs before that state and the libraries the mixer thread uses go.
void CloseDeviceAtExit() { detail::ResetAudio(); }

bool OpenDevice() {
  AudioState& a = A();
  static const bool hooked = std::atexit(CloseDeviceAtExit) == 0;
  (void)hooked;
  if (!detail::InitSubsystem(SDL_INIT_AUDIO)) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = Mix;
  a.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (a.device == 0) return false;
  a.deviceRate = have.freq;
  a.deviceSerial = ++a.openings;
  SDL_PauseAudioDevice(a.device, 0);
  return true;
}

Driver TheDriver() {
  AudioState& a = A();
  if (a.driver != Driver::None) return a.driver;
  switch (detail::CurrentConfig().audio) {
    case testing::Audio::Device: a.driver = OpenDevice() ? Driver::Mixer : Driver::Null; break;
    case testing::Audio::Null: a.driver = Driver::Null; break;
    case testing::Audio::Recorder: a.driver = Driver::Recorder; break;
  }
  return a.driver;
}

struct DeviceLock {
  DeviceLock() {
    if (A().device) SDL_LockAudioDevice(A().device);
  }
  ~DeviceLock() {
    if (A().device) SDL_UnlockAudioDevice(A().device);
  }
};

void Log(const char* what, const std::string& sound, const TChannel& ch) {
  if (A().driver != Driver::Recorder) return;
  A().log.push_back(testing::AudioEvent{detail::PeekMillis(), testing::FrameCount(), what, sound,
                                        ch.id, ch.allocated});
}

bool RecorderPlaying(const TChannel& ch) {
  if (!ch.playing || !ch.sound) return false;
  return ch.sound->loop || detail::PeekMillis() - ch.startMs < ch.sound->lengthMs;
}

Sound LoadSoundFor(Driver driver, const std::string& url, int flags) {
  Stream stream;
  if (!OpenStream(url, stream)) return nullptr;
  detail::WaveData wave;
  if (!detail::ReadWave(stream.data, stream.size, wave)) return nullptr;
  auto sound = std::make_shared<TSound>();
  sound->name = url;
  sound->loop = (flags & 1) != 0;
  sound->lengthMs = static_cast<int>(static_cast<long long>(wave.frames()) * 1000 / wave.rate);
  if (driver == Driver::Mixer) {
    // Kept as read: the mixer reads it at the device's rate as it plays.
    const AudioState& a = A();
    sound->deviceFrames = static_cast<std::size_t>(
        (static_cast<unsigned long long>(wave.frames()) * static_cast<unsigned>(a.deviceRate) +
         static_cast<unsigned>(wave.rate) / 2) / static_cast<unsigned>(wave.rate));
    sound->loadedFor = a.deviceSerial;
    sound->wave = std::move(wave);
  }
  if (driver == Driver::Recorder) {
    A().log.push_back(testing::AudioEvent{detail::PeekMillis(), testing::FrameCount(), "load", url, 0, false});
  }
  return sound;
}

}  // namespace

Sound LoadSound(const std::string& url, int flags) {
  const detail::ProbeScope probe(testing::Operation::LoadSound);
  const Driver driver = TheDriver();
  // Running out of memory while loading is a failed load: no sound, as for a damaged file.
  try {
    return LoadSoundFor(driver, url, flags);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

Channel AllocChannel() {
  TheDriver();
  auto ch = std::make_shared<TChannel>();
  ch->id = ++A().allocatedChannels;
  ch->allocated = true;
  Log("alloc", "", *ch);
  return ch;
}

Channel PlaySound(const Sound& sound, const Channel& channel) {
  Deref(sound);
  const Driver driver = TheDriver();
  AudioState& a = A();
  Channel ch = channel;
  if (!ch) {
    ch = std::make_shared<TChannel>();
    ch->id = 1000 + a.freshChannels++;
  }
  Log("play", sound->name, *ch);
  if (driver == Driver::Mixer) {
    // A sound measured for another opening of the device is not playable on this one.
    const bool playable = sound->loadedFor == a.deviceSerial;
    DeviceLock lock;
    ch->sound = sound;
    ch->position = 0;
    ch->playing = playable;
    if (playable && std::find(a.active.begin(), a.active.end(), ch) == a.active.end()) {
      a.active.push_back(ch);
    }
  } else {
    ch->sound = sound;
    ch->position = 0;
    ch->playing = driver == Driver::Recorder;
    ch->startMs = detail::PeekMillis();
  }
  return ch;
}

int ChannelPlaying(const Channel& channel) {
  TChannel& ch = Deref(channel);
  switch (TheDriver()) {
    case Driver::Mixer: {
      DeviceLock lock;
      return ch.playing ? 1 : 0;
    }
    case Driver::Recorder: return RecorderPlaying(ch) ? 1 : 0;
    default: return 0;
  }
}

void StopChannel(const Channel& channel) {
  TChannel& ch = Deref(channel);
  TheDriver();
  Log("stop", "", ch);
  DeviceLock lock;
  ch.playing = false;
}

std::string AudioDriverName() {
  switch (A().driver) {
    case Driver::Mixer: return "FreeAudio";
    case Driver::Null: return "Null";
    case Driver::Recorder: return "Recorder";
    default: return "";
  }
}

const std::string& SoundName(const Sound& sound) { return Deref(sound).name; }

namespace detail {

void AudioHousekeeping() {
  AudioState& a = A();
  if (a.driver != Driver::Mixer) return;
  std::vector<Channel> finished;
  {
    DeviceLock lock;
    auto done = std::stable_partition(a.active.begin(), a.active.end(),
                                      [](const Channel& c) { return c->playing; });
    finished.assign(std::make_move_iterator(done), std::make_move_iterator(a.active.end()));
    a.active.erase(done, a.active.end());
  }
  // Released here, outside the lock and off the mixer's thread.
}

void StartAudioDriver() { TheDriver(); }

int DeviceRate() { return A().device ? A().deviceRate : 0; }

void TakeOverMixerForTest() {
  // SDL pauses under the device lock, so no call of the mixer is under way once this returns.
  if (TheDriver() == Driver::Mixer) SDL_PauseAudioDevice(A().device, 1);
}

void MixForTest(float* out, int frames) {
  DeviceLock lock;
  Mix(nullptr, reinterpret_cast<Uint8*>(out), frames * 2 * static_cast<int>(sizeof(float)));
}

int DeviceFrames(const Sound& sound) {
  const TSound& s = Deref(sound);
  return s.loadedFor ? static_cast<int>(s.deviceFrames) : -1;
}

void ResetAudio() {
  AudioState& a = A();
  if (a.device) SDL_CloseAudioDevice(a.device);
  a.device = 0;
  std::vector<Channel> active = std::move(a.active);
  for (const Channel& ch : active) ch->playing = false;
  const int openings = a.openings;
  a = AudioState{};
  a.openings = openings;
}

}  // namespace detail

const std::vector<testing::AudioEvent>& testing::AudioLog() { return A().log; }

}  // namespace platform
