// Sounds and channels: the WAV reader, the three drivers, channel reservation and replacement.
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "fixtures.h"
#include "platform/builtin_assets.h"
#include "platform/internal.h"

namespace {

using fixtures::Bytes;
using fixtures::WavSpec;
using platform::Channel;
using platform::Sound;
using platform::detail::ReadWave;
using platform::detail::WaveData;

bool Read(const Bytes& b, WaveData& w) { return ReadWave(b.data(), static_cast<int>(b.size()), w); }

Bytes Chunk(const char* id, Bytes body) {
  Bytes c(id, id + 4);
  fixtures::Put32(c, static_cast<std::uint32_t>(body.size()));
  c.insert(c.end(), body.begin(), body.end());
  if (body.size() & 1) c.push_back(0);
  return c;
}

TEST(WavReaderTest, ReadsPcmInItsOwnRateAndChannels) {
  WavSpec mono;
  mono.rate = 48000;
  mono.samples = {0, 1000, -1000, 32767, -32768};
  WaveData w;
  ASSERT_TRUE(Read(fixtures::MakeWav(mono), w));
  EXPECT_EQ(w.rate, 48000);
  EXPECT_EQ(w.channels, 1);
  EXPECT_EQ(w.samples, mono.samples);

  WavSpec stereo = mono;
  stereo.channels = 2;
  stereo.rate = 22050;
  stereo.samples = {1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(Read(fixtures::MakeWav(stereo), w));
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.frames(), 3);
  EXPECT_EQ(w.samples, stereo.samples);

  WavSpec eight;
  eight.bits = 8;
  eight.samples = {0, 256, -256, 127 * 256, -128 * 256};
  ASSERT_TRUE(Read(fixtures::MakeWav(eight), w));
  EXPECT_EQ(w.samples, eight.samples);
}

TEST(WavReaderTest, ChunksAroundTheSamplesAreSkipped) {
  WavSpec s;
  s.samples = {5, 6, 7};
  s.chunkBeforeFormat = Chunk("JUNK", Bytes(3, 0xee));  // odd length: padded
  // A sampler chunk marking a loop, then a damaged chunk: neither is read.
  s.trailingChunk = Chunk("smpl", Bytes(60, 1));
  s.trailingChunk.insert(s.trailingChunk.end(), {'L', 'I', 'S', 'T', 0xff, 0xff, 0xff, 0x7f});
  WaveData w;
  ASSERT_TRUE(Read(fixtures::MakeWav(s), w));
  EXPECT_EQ(w.samples, s.samples);
}

TEST(WavReaderTest, DamagedOrOtherFilesAreRefused) {
  const Bytes good = fixtures::ToneWav(44100, 100);
  std::vector<std::pair<std::string, Bytes>> bad;
  bad.push_back({"empty", {}});
  bad.push_back({"header only", Bytes(good.begin(), good.begin() + 12)});
  bad.push_back({"cut in fmt", Bytes(good.begin(), good.begin() + 30)});
  bad.push_back({"cut in data", Bytes(good.begin(), good.end() - 10)});
  Bytes notRiff = good;
  notRiff[0] = 'X';
  bad.push_back({"not RIFF", notRiff});
  Bytes notWave = good;
  notWave[8] = 'A';
  bad.push_back({"not WAVE", notWave});
  auto variant = [](auto change) {
    WavSpec s;
    s.samples = {1, 2, 3, 4};
    change(s);
    return fixtures::MakeWav(s);
  };
  bad.push_back({"float format", variant([](WavSpec& s) { s.format = 3; })});
  bad.push_back({"24 bits", variant([](WavSpec& s) { s.bits = 24; })});
  bad.push_back({"3 channels", variant([](WavSpec& s) { s.channels = 3; })});
  bad.push_back({"no channels", variant([](WavSpec& s) { s.channels = 0; })});
  bad.push_back({"rate 0", variant([](WavSpec& s) { s.rate = 0; })});
  {
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    const Bytes data = Chunk("data", Bytes(8, 0));
    b.insert(b.end(), data.begin(), data.end());
    bad.push_back({"data before fmt", b});
  }
  {
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    const Bytes fmt = Chunk("fmt ", Bytes{1, 0, 1, 0});
    b.insert(b.end(), fmt.begin(), fmt.end());
    bad.push_back({"short fmt", b});
  }
  {
    Bytes b = good;  // the data chunk claims more bytes than the file holds
    b[40] = 0xff, b[41] = 0xff, b[42] = 0xff, b[43] = 0x7f;
    bad.push_back({"data size too large", b});
  }
  for (const auto& [what, bytes] : bad) {
    WaveData w;
    EXPECT_FALSE(Read(bytes, w)) << what;
  }
}

TEST(WavReaderTest, NoPrefixOrFlippedByteOfAFileCrashesTheReader) {
  WavSpec s;
  s.channels = 2;
  s.samples = std::vector<std::int16_t>(40, 123);
  s.trailingChunk = Chunk("LIST", Bytes(9, 'x'));
  const Bytes good = fixtures::MakeWav(s);
  for (std::size_t n = 0; n < good.size(); ++n) {
    WaveData w;
    Bytes prefix(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    if (Read(prefix, w)) {
      EXPECT_LE(w.samples.size(), 40u);
    }
  }
  for (std::size_t i = 0; i < good.size(); ++i) {
    for (unsigned char v : {0x00, 0x7f, 0x80, 0xff}) {
      Bytes b = good;
      b[i] = v;
      WaveData w;
      if (Read(b, w)) {
        EXPECT_LE(w.samples.size() * 2, b.size());
      }
    }
  }
}

class AudioTest : public fixtures::PlatformTest {
 protected:
  Sound Load(const std::string& name, Bytes wav, int flags = 0) {
    files.Add(name, std::move(wav));
    return platform::LoadSound("incbin::" + name, flags);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) platform::Flip(-1);
  }
};

TEST_F(AudioTest, RecorderLogsLoadsChannelsAndPlays) {
  EXPECT_EQ(platform::AudioDriverName(), "");
  const Sound ping = Load("sfx2/ping.wav", fixtures::ToneWav(44100, 441));
  EXPECT_EQ(platform::AudioDriverName(), "Recorder");
  ASSERT_TRUE(ping);
  EXPECT_EQ(platform::SoundName(ping), "incbin::sfx2/ping.wav");
  const Channel c3 = platform::AllocChannel();
  const Channel c1 = platform::AllocChannel();
  Frames(2);
  const Channel fresh1 = platform::PlaySound(ping);
  const Channel fresh2 = platform::PlaySound(ping);
  EXPECT_NE(fresh1, fresh2);
  EXPECT_EQ(platform::PlaySound(ping, c1), c1);
  platform::StopChannel(c3);
  const auto& log = platform::testing::AudioLog();
  ASSERT_EQ(log.size(), 7u);
  struct Want {
    const char* what;
    const char* sound;
    int channel;
    bool allocated;
    int frame;
  } want[] = {{"load", "incbin::sfx2/ping.wav", 0, false, 0}, {"alloc", "", 1, true, 0},
              {"alloc", "", 2, true, 0},  {"play", "incbin::sfx2/ping.wav", 1000, false, 2},
              {"play", "incbin::sfx2/ping.wav", 1001, false, 2},
              {"play", "incbin::sfx2/ping.wav", 2, true, 2}, {"stop", "", 1, true, 2}};
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].what, want[i].what) << i;
    EXPECT_EQ(log[i].sound, want[i].sound) << i;
    EXPECT_EQ(log[i].channel, want[i].channel) << i;
    EXPECT_EQ(log[i].allocated, want[i].allocated) << i;
    EXPECT_EQ(log[i].frame, want[i].frame) << i;
    EXPECT_EQ(log[i].ms, want[i].frame * 1000 / 60) << i;
  }
}

TEST_F(AudioTest, RecorderChannelPlaysForTheSoundsOwnLength) {
  // 0.5 s at 44100 Hz and 0.264 s at 48000 Hz: each is timed by its own rate.
  const Sound half = Load("sfx/half.wav", fixtures::ToneWav(44100, 22050));
  const Sound enter = Load("sfx/enter.wav", fixtures::ToneWav(48000, 12672));
  const Channel a = platform::PlaySound(half);
  const Channel b = platform::PlaySound(enter);
  Frames(15);  // 250 ms
  EXPECT_EQ(platform::ChannelPlaying(a), 1);
  EXPECT_EQ(platform::ChannelPlaying(b), 1);
  Frames(1);  // 266 ms
  EXPECT_EQ(platform::ChannelPlaying(b), 0);
  Frames(13);  // 483 ms
  EXPECT_EQ(platform::ChannelPlaying(a), 1);
  Frames(1);  // 500 ms
  EXPECT_EQ(platform::ChannelPlaying(a), 0);
}

TEST_F(AudioTest, PlayOnAChannelReplacesWhatItPlays) {
  const Sound longer = Load("sfx/long.wav", fixtures::ToneWav(10000, 10000));   // 1 s
  const Sound shorter = Load("sfx/short.wav", fixtures::ToneWav(10000, 1000));  // 0.1 s
  const Channel ch = platform::AllocChannel();
  EXPECT_EQ(platform::ChannelPlaying(ch), 0);  // reserved with nothing on it
  platform::PlaySound(longer, ch);
  Frames(3);
  EXPECT_EQ(platform::PlaySound(shorter, ch), ch);
  Frames(6);  // 100 ms after the replacement
  EXPECT_EQ(platform::ChannelPlaying(ch), 0);
  platform::PlaySound(longer, ch);
  EXPECT_EQ(platform::ChannelPlaying(ch), 1);
  platform::StopChannel(ch);
  EXPECT_EQ(platform::ChannelPlaying(ch), 0);
}

TEST_F(AudioTest, LoopFlagOnlyFromTheLoadFlags) {
  WavSpec marked;  // a sampler chunk after the data marks a loop; it is not read
  marked.rate = 1000;
  marked.samples = std::vector<std::int16_t>(100, 1);
  marked.trailingChunk = Chunk("smpl", Bytes(60, 0));
  const Sound once = Load("sfx2/gol.wav", fixtures::MakeWav(marked));
  const Sound looped = Load("sfx2/loop.wav", fixtures::ToneWav(1000, 100), 1);
  const Channel a = platform::PlaySound(once);
  const Channel b = platform::PlaySound(looped);
  Frames(60);
  EXPECT_EQ(platform::ChannelPlaying(a), 0);
  EXPECT_EQ(platform::ChannelPlaying(b), 1);
}

TEST_F(AudioTest, BadSoundsAndMissingHandlesStopTheProgramOnUse) {
  EXPECT_FALSE(Load("sfx/none.wav", Bytes{'R', 'I', 'F', 'F'}));
  EXPECT_FALSE(platform::LoadSound("incbin::sfx/missing.wav"));
  EXPECT_FALSE(Load("sfx/png.wav", fixtures::RgbaPng(2, 2, [](int, int) { return std::array<int, 4>{}; })));
  const Sound none;
  const Channel noChannel;
  EXPECT_NULL_OBJECT_EXIT(platform::PlaySound(none));
  EXPECT_NULL_OBJECT_EXIT(platform::PlaySound(none, platform::AllocChannel()));
  EXPECT_NULL_OBJECT_EXIT(platform::ChannelPlaying(noChannel));
  EXPECT_NULL_OBJECT_EXIT(platform::StopChannel(noChannel));
  EXPECT_NULL_OBJECT_EXIT(platform::SoundName(none));
}

class NullAudioTest : public AudioTest {
  platform::testing::Config Config() override {
    platform::testing::Config c;
    c.audio = platform::testing::Audio::Null;
    return c;
  }
};

TEST_F(NullAudioTest, SilentDriverStillGivesSoundsAndChannels) {
  const Sound s = Load("sfx/a.wav", fixtures::ToneWav(44100, 44100));
  EXPECT_EQ(platform::AudioDriverName(), "Null");
  ASSERT_TRUE(s);
  const Channel ch = platform::AllocChannel();
  ASSERT_TRUE(ch);
  EXPECT_EQ(platform::PlaySound(s, ch), ch);
  EXPECT_TRUE(platform::PlaySound(s));
  EXPECT_EQ(platform::ChannelPlaying(ch), 0);
  platform::StopChannel(ch);
}

TEST_F(NullAudioTest, NoDeviceFallsBackToTheSilentDriver) {
  EXPECT_EXIT(
      {
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        platform::testing::Config device;
        device.audio = platform::testing::Audio::Device;
        platform::testing::Reset(device);
        const Sound s = Load("sfx/a.wav", fixtures::ToneWav(44100, 441));
        const bool ok = platform::AudioDriverName() == "Null" && s && platform::AllocChannel() &&
                        platform::ChannelPlaying(platform::PlaySound(s)) == 0;
        std::_Exit(ok ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

class DeviceAudioTest : public AudioTest {
  platform::testing::Config Config() override {
    platform::testing::Config c;
    c.audio = platform::testing::Audio::Device;
    return c;
  }
  // Waits (up to a generous limit) for the channel to stop; answers the time it played.
 protected:
  static double PlayedMs(const Channel& ch) {
    const auto start = std::chrono::steady_clock::now();
    while (platform::ChannelPlaying(ch) && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
};

TEST_F(DeviceAudioTest, MixerStartsWithTheFirstAudioOperation) {
  EXPECT_EQ(platform::AudioDriverName(), "");
  EXPECT_EQ(platform::detail::DeviceRate(), 0);
  platform::AllocChannel();
  EXPECT_EQ(platform::AudioDriverName(), "FreeAudio");
  EXPECT_GT(platform::detail::DeviceRate(), 0);
}

TEST_F(DeviceAudioTest, EachSoundPlaysForItsOwnLengthAtTheDeviceRate) {
  const Sound a = Load("sfx/a.wav", fixtures::ToneWav(44100, 44100));
  const Sound b = Load("sfx/b.wav", fixtures::ToneWav(48000, 12672, 2));
  const Sound c = Load("sfx/c.wav", fixtures::ToneWav(11025, 1103));
  const int rate = platform::detail::DeviceRate();
  EXPECT_NEAR(platform::detail::DeviceFrames(a), rate * 1.0, rate * 0.002);
  EXPECT_NEAR(platform::detail::DeviceFrames(b), rate * 0.264, rate * 0.002);
  EXPECT_NEAR(platform::detail::DeviceFrames(c), rate * 0.1, rate * 0.002);
}

TEST_F(DeviceAudioTest, ChannelsPlayToTheEndOfTheirSound) {
  const Sound s = Load("sfx/s.wav", fixtures::ToneWav(22050, 2205));  // 100 ms
  const Channel ch = platform::PlaySound(s);
  EXPECT_EQ(platform::ChannelPlaying(ch), 1);
  const double ms = PlayedMs(ch);
  EXPECT_EQ(platform::ChannelPlaying(ch), 0);
  EXPECT_GT(ms, 60);  // the device plays in real time
  EXPECT_LT(ms, 4000);
  platform::PlaySound(s, ch);  // a finished channel can be played again
  EXPECT_EQ(platform::ChannelPlaying(ch), 1);
  platform::StopChannel(ch);
  EXPECT_EQ(platform::ChannelPlaying(ch), 0);
}

TEST_F(DeviceAudioTest, FreshChannelFreesItselfWhenDone) {
  const Sound s = Load("sfx/s.wav", fixtures::ToneWav(22050, 441));  // 20 ms
  std::weak_ptr<platform::TChannel> watch;
  {
    const Channel ch = platform::PlaySound(s);
    watch = ch;
    PlayedMs(ch);
  }
  EXPECT_FALSE(watch.expired());  // the mixer lets go at the next frame
  platform::Flip(-1);
  EXPECT_TRUE(watch.expired());
  // Many overlapping plays: no pool to run out of.
  std::vector<Channel> plays;
  for (int i = 0; i < 200; ++i) plays.push_back(platform::PlaySound(s));
  for (const Channel& ch : plays) EXPECT_TRUE(ch);
  EXPECT_EQ(platform::ChannelPlaying(plays.back()), 1);
}

// SDL names the device's thread "SDLAudioP<n>".
bool MixerThreadRuns() {
  const std::filesystem::path tasks = "/proc/self/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.rfind("SDLAudio", 0) == 0) return true;
  }
  return false;
}

// An exit() that skips Shutdown, as the X library's error handler makes when the display cannot
// open: the mixer thread is gone before the process tears down. The check is registered before
// the device opens, so it runs after whatever the platform registers then, and before the static
// audio state goes.
TEST(AudioExitTest, AnExitWithoutShutdownStopsTheMixerThreadFirst) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: nothing registered before
  EXPECT_EXIT(
      {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        platform::testing::Config device;
        device.audio = platform::testing::Audio::Device;
        platform::testing::Reset(device);
        std::atexit([] {
          // A joined thread leaves the task list a moment after; one still mixing never does.
          for (int i = 0; i < 200 && MixerThreadRuns(); ++i) SDL_Delay(5);
          if (MixerThreadRuns()) {
            std::fputs("the mixer thread still runs during exit\n", stderr);
            std::_Exit(2);
          }
        });
        platform::AllocChannel();  // opens the device
        if (platform::AudioDriverName() != "FreeAudio") std::_Exit(3);
        // The thread names itself once it runs.
        for (int i = 0; i < 400 && !MixerThreadRuns(); ++i) SDL_Delay(5);
        if (!MixerThreadRuns()) std::_Exit(4);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

namespace {

// 64-bit FNV-1a over the bits of the floats.
std::uint64_t Fnv(const std::vector<float>& v) {
  std::uint64_t h = 1469598103934665603ull;
  for (float f : v) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) h = (h ^ ((bits >> (8 * i)) & 0xff)) * 1099511628211ull;
  }
  return h;
}

class MixerOutputTest : public fixtures::PlatformTest {
  platform::testing::Config Config() override {
    platform::testing::Config c;
    c.audio = platform::testing::Audio::Device;
    return c;
  }
  // The test pulls every sample itself: a device thread that mixed some of a sound first would
  // shift what the pull reads, as often as the scheduler lets it.
  void SetUp() override {
    PlatformTest::SetUp();
    platform::detail::TakeOverMixerForTest();
  }

 protected:
  Sound LoadBuiltIn(const std::string& name) {
    for (const platform::BuiltInFile& f : platform::BuiltInFiles()) {
      if (f.name == name) {
        platform::IncbinRegister(f.name, f.data, f.size);
        return platform::LoadSound("incbin::" + name);
      }
    }
    return nullptr;
  }
  static std::vector<float> Pull(int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    platform::detail::MixForTest(out.data(), frames);
    return out;
  }
};

// The mixer's exact output for each of the game's sounds, alone from its start to past its end,
// and for all of them at once (summed and clipped), on a 48 kHz device. The sounds come at 44.1
// and 48 kHz, mono and stereo; a change in how a sound is read or mixed shows here.
TEST_F(MixerOutputTest, EveryGameSoundMixesToTheSameSamples) {
  ASSERT_EQ(platform::detail::DeviceRate(), 48000) << "SDL_AUDIODRIVER=dummy opens at 48 kHz";
  const struct {
    const char* file;
    std::uint64_t hash;
  } sounds[] = {
      {"sfx/enter.wav", 0x4afb5c9b17272b47ull},   {"sfx/menu.wav", 0x94a024eb399665a3ull},
      {"sfx2/bonus3.wav", 0xb7dae757d66db31aull}, {"sfx2/gol.wav", 0x7d8a354047806457ull},
      {"sfx2/neon.wav", 0x1c7a72a7adf235d5ull},   {"sfx2/ping.wav", 0xe3903d2a2deff333ull},
      {"sfx2/pong.wav", 0xe3903d2a2deff333ull},   {"sfx2/rebote.wav", 0x1df997c08125e3c7ull},
  };
  std::vector<Sound> all;
  for (const auto& s : sounds) {
    const Sound sound = LoadBuiltIn(s.file);
    ASSERT_TRUE(sound) << s.file;
    all.push_back(sound);
    const Channel ch = platform::PlaySound(sound);
    const std::vector<float> out = Pull(platform::detail::DeviceFrames(sound) + 512);
    EXPECT_EQ(platform::ChannelPlaying(ch), 0) << s.file;
    EXPECT_EQ(Fnv(out), s.hash) << s.file;
    platform::Flip(-1);  // lets the finished channel go
  }
  for (const Sound& s : all) platform::PlaySound(s);
  const std::vector<float> mixed = Pull(48000 * 2);
  EXPECT_EQ(Fnv(mixed), 0xe8259119caf8a9bbull);
}

}  // namespace
