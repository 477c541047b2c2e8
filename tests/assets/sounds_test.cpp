// The eight committed recordings: their exact layout, and measurements of how they sound (levels,
// peaks, frequencies, envelopes, stereo image), each with the tolerance it is held to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using Samples = std::vector<double>;

std::vector<std::uint8_t> FileBytes(const std::string& name) {
  std::ifstream in(std::string(QUILLON_SOURCE_DIR) + "/assets/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::string Id(const std::vector<std::uint8_t>& b, size_t at) {
  return std::string(reinterpret_cast<const char*>(&b[at]), 4);
}

struct Chunk {
  std::string id;
  size_t body;  // offset of the chunk's body in the file
  std::uint32_t size;
};

// A strict reading: RIFF header, then the chunks in file order (bodies padded to even length).
struct Wav {
  std::vector<std::uint8_t> bytes;
  std::vector<Chunk> chunks;
  int channels = 0, rate = 0, bits = 0, format = 0;
  std::vector<Samples> ch;  // each channel, full scale 1.0 = 32768
  int frames() const { return ch.empty() ? 0 : static_cast<int>(ch[0].size()); }
  Samples Mono() const {
    Samples m(frames());
    for (int i = 0; i < frames(); ++i) {
      for (const Samples& c : ch) m[i] += c[i];
      m[i] /= static_cast<double>(ch.size());
    }
    return m;
  }
};

Wav Read(const std::string& name) {
  Wav w;
  w.bytes = FileBytes(name);
  const auto& b = w.bytes;
  if (b.size() < 12 || Id(b, 0) != "RIFF" || Id(b, 8) != "WAVE") return w;
  for (size_t at = 12; at + 8 <= b.size();) {
    Chunk c{Id(b, at), at + 8, U32(b, at + 4)};
    if (c.body + c.size > b.size()) break;
    w.chunks.push_back(c);
    at = c.body + c.size + (c.size % 2);
  }
  for (const Chunk& c : w.chunks) {
    if (c.id == "fmt " && c.size >= 16) {
      w.format = U16(b, c.body);
      w.channels = U16(b, c.body + 2);
      w.rate = static_cast<int>(U32(b, c.body + 4));
      w.bits = U16(b, c.body + 14);
    }
  }
  for (const Chunk& c : w.chunks) {
    if (c.id != "data" || w.bits != 16 || w.channels < 1) continue;
    const int frames = static_cast<int>(c.size / (2 * w.channels));
    w.ch.assign(w.channels, Samples(frames));
    for (int i = 0; i < frames; ++i)
      for (int k = 0; k < w.channels; ++k)
        w.ch[k][i] = static_cast<std::int16_t>(U16(b, c.body + 2 * (i * w.channels + k))) / 32768.0;
  }
  return w;
}

// Each recording read once. A map, so that a reference handed out stays valid while later loads
// add to the cache.
const Wav& Load(const std::string& name) {
  static std::map<std::string, Wav> cache;
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.emplace(name, Read(name)).first;
  return it->second;
}

double Db(double v) { return 20.0 * std::log10(std::max(v, 1e-9)); }

int Frame(const Wav& w, double t) { return static_cast<int>(std::lround(t * w.rate)); }

double Rms(const Samples& x, int from, int to) {
  from = std::max(from, 0);
  to = std::min(to, static_cast<int>(x.size()));
  double sum = 0;
  for (int i = from; i < to; ++i) sum += x[i] * x[i];
  return to > from ? std::sqrt(sum / (to - from)) : 0.0;
}

// The level at a moment: RMS in dBFS over the window centred on it.
double Level(const Wav& w, const Samples& x, double t, double window = 0.1) {
  return Db(Rms(x, Frame(w, t - window / 2), Frame(w, t + window / 2)));
}

// Hann-windowed Goertzel magnitude of one frequency over [t0, t1).
double Tone(const Wav& w, const Samples& x, double t0, double t1, double freq) {
  const int a = Frame(w, t0), n = Frame(w, t1) - a;
  const double k = 2.0 * std::cos(2.0 * M_PI * freq / w.rate);
  double s1 = 0, s2 = 0;
  for (int i = 0; i < n; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / (n - 1));
    const double s = x[a + i] * hann + k * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / n;
}

// The strongest frequency in [lo, hi] over [t0, t1), scanned in `step` Hz.
double Strongest(const Wav& w, const Samples& x, double t0, double t1, double lo, double hi,
                 double step = 0.5) {
  double best = lo, bestMag = -1;
  for (double f = lo; f <= hi; f += step) {
    const double m = Tone(w, x, t0, t1, f);
    if (m > bestMag) bestMag = m, best = f;
  }
  return best;
}

// Level of `freq` against `ref` in dB, both the strongest value within +-2 Hz.
double Relative(const Wav& w, const Samples& x, double t0, double t1, double freq, double ref) {
  auto around = [&](double f) {
    double m = 0;
    for (double d = -2; d <= 2; d += 0.5) m = std::max(m, Tone(w, x, t0, t1, f + d));
    return m;
  };
  return Db(around(freq) / around(ref));
}

// Pitch by normalised autocorrelation over [t0, t1), searched between fmin and fmax; a lag is
// tried only while it leaves at least half the window to compare.
double Pitch(const Wav& w, const Samples& x, double t0, double t1, double fmin, double fmax) {
  const int a = Frame(w, t0), n = Frame(w, t1) - a;
  const int minLag = static_cast<int>(w.rate / fmax), maxLag = static_cast<int>(w.rate / fmin);
  double best = 0;
  int bestLag = minLag;
  for (int lag = minLag; lag <= std::min(maxLag, n / 2); ++lag) {
    double xy = 0, xx = 0, yy = 0;
    for (int i = 0; i + lag < n; ++i) {
      xy += x[a + i] * x[a + i + lag];
      xx += x[a + i] * x[a + i];
      yy += x[a + i + lag] * x[a + i + lag];
    }
    const double r = xy / std::sqrt(xx * yy + 1e-30);
    if (r > best) best = r, bestLag = lag;
  }
  return static_cast<double>(w.rate) / bestLag;
}

struct PeakAt {
  double db, time;
};
PeakAt Peak(const Wav& w, double from = 0, double to = -1) {
  PeakAt p{-200, 0};
  const int a = std::max(0, Frame(w, from));
  const int b = to < 0 ? w.frames() : std::min(w.frames(), Frame(w, to));
  for (const Samples& c : w.ch)
    for (int i = a; i < b; ++i)
      if (Db(std::fabs(c[i])) > p.db) p = {Db(std::fabs(c[i])), static_cast<double>(i) / w.rate};
  return p;
}

double Correlation(const Samples& a, const Samples& b) {
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < a.size(); ++i) ab += a[i] * b[i], aa += a[i] * a[i], bb += b[i] * b[i];
  return ab / std::sqrt(aa * bb);
}

}  // namespace

TEST(SoundRecordings, FilesHaveTheirExactLayout) {
  struct Row {
    const char* name;
    int channels, rate, frames;
    size_t bytes;
    std::vector<std::string> after;  // chunks that follow the sample data
  };
  const Row rows[] = {
      {"sfx2/ping.wav", 1, 44100, 95024, 190176, {"LIST"}},
      {"sfx2/pong.wav", 1, 44100, 95024, 190176, {"LIST"}},
      {"sfx/menu.wav", 1, 44100, 17600, 35244, {}},
      {"sfx2/gol.wav", 1, 44100, 53408, 106928, {"smpl"}},
      {"sfx/enter.wav", 1, 48000, 12672, 25388, {}},
      {"sfx2/rebote.wav", 1, 44100, 96600, 193244, {}},
      {"sfx2/neon.wav", 2, 44100, 272692, 1090926, {"LIST"}},
      {"sfx2/bonus3.wav", 2, 48000, 82500, 330136, {"LIST"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const Wav& w = Load(r.name);
    const auto& b = w.bytes;
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(b.size(), r.bytes);
    EXPECT_EQ(Id(b, 0), "RIFF");
    EXPECT_EQ(U32(b, 4), b.size() - 8);
    EXPECT_EQ(Id(b, 8), "WAVE");
    // "fmt " of 16 bytes right after "WAVE", "data" right after it.
    EXPECT_EQ(Id(b, 12), "fmt ");
    EXPECT_EQ(U32(b, 16), 16u);
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, r.channels);
    EXPECT_EQ(w.rate, r.rate);
    EXPECT_EQ(U32(b, 28), static_cast<std::uint32_t>(r.rate * r.channels * 2));  // byte rate
    EXPECT_EQ(U16(b, 32), r.channels * 2);                                       // block align
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(Id(b, 36), "data");
    EXPECT_EQ(U32(b, 40), static_cast<std::uint32_t>(r.frames * r.channels * 2));
    EXPECT_EQ(w.frames(), r.frames);
    std::vector<std::string> ids;
    for (const Chunk& c : w.chunks) ids.push_back(c.id);
    std::vector<std::string> want = {"fmt ", "data"};
    want.insert(want.end(), r.after.begin(), r.after.end());
    EXPECT_EQ(ids, want);
    const Chunk& last = w.chunks.back();
    EXPECT_EQ(last.body + last.size + last.size % 2, b.size()) << "nothing after the last chunk";
  }
}

TEST(SoundRecordings, PingAndPongAreOneRecording) {
  const Wav& ping = Load("sfx2/ping.wav");
  ASSERT_FALSE(ping.bytes.empty());
  EXPECT_TRUE(ping.bytes == Load("sfx2/pong.wav").bytes);
}

TEST(SoundRecordings, TrailingChunksAreWellFormed) {
  // The metadata lists are RIFF INFO lists.
  for (const char* name : {"sfx2/ping.wav", "sfx2/neon.wav", "sfx2/bonus3.wav"}) {
    SCOPED_TRACE(name);
    const Wav& w = Load(name);
    ASSERT_EQ(w.chunks.size(), 3u);
    const Chunk& list = w.chunks[2];
    EXPECT_EQ(Id(w.bytes, list.body), "INFO");
    size_t at = list.body + 4;
    while (at + 8 <= list.body + list.size)
      at += 8 + U32(w.bytes, at + 4) + U32(w.bytes, at + 4) % 2;
    EXPECT_EQ(at, list.body + list.size);
  }
  // The goal sound's sampler chunk marks the whole recording as one forward loop.
  const Wav& gol = Load("sfx2/gol.wav");
  ASSERT_EQ(gol.chunks.size(), 3u);
  const Chunk& smpl = gol.chunks[2];
  ASSERT_EQ(smpl.size, 36u + 24u);
  EXPECT_EQ(U32(gol.bytes, smpl.body + 8), 1000000000u / 44100);  // sample period, ns
  EXPECT_EQ(U32(gol.bytes, smpl.body + 28), 1u);                  // one loop
  EXPECT_EQ(U32(gol.bytes, smpl.body + 36 + 4), 0u);              // forward
  EXPECT_EQ(U32(gol.bytes, smpl.body + 36 + 8), 0u);              // from the first frame
  EXPECT_EQ(U32(gol.bytes, smpl.body + 36 + 12), static_cast<std::uint32_t>(gol.frames() - 1));
}

TEST(SoundRecordings, SilencesAreExact) {
  auto zeroFrames = [](const Wav& w, int from, int to) {
    for (const Samples& c : w.ch)
      for (int i = from; i < to; ++i)
        if (c[i] != 0.0) return false;
    return true;
  };
  const Wav& enter = Load("sfx/enter.wav");
  ASSERT_EQ(enter.frames(), 12672);
  EXPECT_TRUE(zeroFrames(enter, 0, Frame(enter, 0.024)));  // the first 24 ms
  const Wav& neon = Load("sfx2/neon.wav");
  ASSERT_EQ(neon.frames(), 272692);
  EXPECT_TRUE(zeroFrames(neon, 0, 29300));
  EXPECT_FALSE(zeroFrames(neon, 29300, 29300 + 441)) << "the hum starts right after the silence";
  const Wav& beep = Load("sfx2/bonus3.wav");
  ASSERT_EQ(beep.frames(), 82500);
  EXPECT_TRUE(zeroFrames(beep, Frame(beep, 1.035), beep.frames()));  // silent from about 1.03 s
  EXPECT_FALSE(zeroFrames(beep, Frame(beep, 0.99), Frame(beep, 1.02)));
}

TEST(SoundRecordings, PeaksAndTheirTimes) {
  struct Row {
    const char* name;
    double db, dbTol, time, timeTol;
  };
  const Row rows[] = {
      {"sfx2/ping.wav", -0.6, 0.2, 0.089, 0.002},     {"sfx/menu.wav", 0.0, 0.1, 0.013, 0.002},
      {"sfx2/gol.wav", 0.0, 0.1, 0.100, 0.01},        {"sfx/enter.wav", -1.9, 0.2, 0.065, 0.002},
      {"sfx2/rebote.wav", -0.9, 0.2, 0.0005, 0.0005}, {"sfx2/bonus3.wav", -8.0, 0.3, 0.020, 0.005},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const PeakAt p = Peak(Load(r.name));
    EXPECT_NEAR(p.db, r.db, r.dbTol);
    EXPECT_NEAR(p.time, r.time, r.timeTol);
  }
  // The neon hum never clips, even in its loudest crackle.
  EXPECT_LT(Peak(Load("sfx2/neon.wav")).db, -0.5);
}

TEST(SoundRecordings, LevelsFollowTheirEnvelopes) {
  struct Row {
    const char* name;
    double time, window, db, tol;
  };
  const double kEnd = -1;  // the window that ends the recording
  const Row rows[] = {
      // The paddle hit: loud, cut at 0.15 s, a rumble that swells and dies unevenly.
      {"sfx2/ping.wav", 0.075, 0.1, -6, 1.5},
      {"sfx2/ping.wav", 0.375, 0.1, -14, 1.5},
      {"sfx2/ping.wav", 0.6, 0.1, -18, 1.5},
      {"sfx2/ping.wav", 0.8, 0.1, -24, 1.5},
      {"sfx2/ping.wav", 1.0, 0.1, -33, 1.5},
      {"sfx2/ping.wav", 1.5, 0.1, -41, 1.5},
      {"sfx2/ping.wav", 1.8, 0.1, -50, 1.5},
      {"sfx2/ping.wav", kEnd, 0.1, -58, 1.5},
      // The menu bell: about 9 dB every 0.1 s, cut off while still audible.
      {"sfx/menu.wav", 0.01, 0.01, -3, 1.2},
      {"sfx/menu.wav", 0.1, 0.1, -14, 1.0},
      {"sfx/menu.wav", 0.2, 0.1, -23, 1.0},
      {"sfx/menu.wav", 0.3, 0.1, -32, 1.0},
      {"sfx/menu.wav", kEnd, 0.01, -40, 1.5},
      // The wall knock: -12 dBFS over its first 100 ms, a plateau, a slow even decay.
      {"sfx2/rebote.wav", 0.05, 0.1, -12, 1.0},
      {"sfx2/rebote.wav", 0.2, 0.1, -22, 1.0},
      {"sfx2/rebote.wav", 0.3, 0.1, -22, 1.0},
      {"sfx2/rebote.wav", 0.45, 0.1, -22, 1.0},
      {"sfx2/rebote.wav", 0.75, 0.1, -31, 1.0},
      {"sfx2/rebote.wav", 1.0, 0.1, -37, 1.0},
      {"sfx2/rebote.wav", 1.5, 0.1, -50, 1.0},
      {"sfx2/rebote.wav", 1.9, 0.1, -62, 1.5},
      {"sfx2/rebote.wav", kEnd, 0.1, -66, 1.5},
      // The neon hum between its crackles, and its loudest crackle.
      {"sfx2/neon.wav", 1.2, 0.1, -41, 4.0},
      {"sfx2/neon.wav", 2.2, 0.1, -41, 4.0},
      {"sfx2/neon.wav", 3.3, 0.1, -41, 4.0},
      {"sfx2/neon.wav", 4.2, 0.1, -41, 4.0},
      {"sfx2/neon.wav", 1.94, 0.1, -15, 1.5},
  };
  for (const Row& r : rows) {
    const Wav& w = Load(r.name);
    const Samples x = w.Mono();
    const double t = r.time == kEnd ? (w.frames() - r.window * w.rate / 2) / w.rate : r.time;
    EXPECT_NEAR(Level(w, x, t, r.window), r.db, r.tol) << r.name << " at " << t << " s";
  }
}

TEST(SoundRecordings, PaddleHitBoomsThenRumbles) {
  const Wav& w = Load("sfx2/ping.wav");
  const Samples& x = w.ch.at(0);
  // Loudest between 0.05 and 0.10 s, about -4 dBFS over 10 ms.
  double loudest = -200, when = 0;
  for (double t = 0.005; t < 2.1; t += 0.001)
    if (Level(w, x, t, 0.01) > loudest) loudest = Level(w, x, t, 0.01), when = t;
  EXPECT_NEAR(loudest, -4, 1.2);
  EXPECT_GE(when, 0.05);
  EXPECT_LE(when, 0.10);
  EXPECT_GT(Level(w, x, 0.005, 0.01), -12) << "loud from its first sample";
  // At 0.15 s the level drops by about 20 dB.
  EXPECT_NEAR(Level(w, x, 0.14, 0.01) - Level(w, x, 0.16, 0.01), 20, 3);
  // The tail swells again: 10 ms peaks near -11 dBFS around 0.35 to 0.4 s.
  double swell = -200;
  for (double t = 0.3; t < 0.45; t += 0.002) swell = std::max(swell, Level(w, x, t, 0.01));
  EXPECT_NEAR(swell, -11, 2);
  // The body: a low tone near 86 Hz with partials up to 300 Hz and a ring near 850 Hz, 18 dB down.
  EXPECT_NEAR(Strongest(w, x, 0.0, 0.15, 40, 1000, 1.0), 86, 2);
  EXPECT_NEAR(Relative(w, x, 0.0, 0.15, 850, 86), -18, 3);
  for (double partial : {172.0, 258.0, 301.0})
    EXPECT_GT(Relative(w, x, 0.0, 0.15, partial, 86), -24);
  // The attack: in the first 50 ms far more of the energy lies between 150 Hz and 1 kHz.
  auto bandShare = [&](double t0, double t1) {
    double band = 0, all = 0;
    for (double f = 20; f < 4000; f += 10) {
      const double m = Tone(w, x, t0, t1, f);
      all += m * m;
      if (f >= 150 && f <= 1000) band += m * m;
    }
    return band / all;
  };
  EXPECT_GT(bandShare(0.0, 0.05), 2.0 * bandShare(0.05, 0.15));
}

TEST(SoundRecordings, MenuBellPartials) {
  const Wav& w = Load("sfx/menu.wav");
  const Samples& x = w.ch.at(0);
  EXPECT_NEAR(Strongest(w, x, 0.0, 0.2, 100, 1000), 258, 2);
  // The 292 Hz partial beats against the main one 34 times a second and outlasts it a little.
  EXPECT_NEAR(Relative(w, x, 0.0, 0.1, 292, 258), -16, 2);
  EXPECT_NEAR(Relative(w, x, 0.3, 0.399, 292, 258), -9, 2);
  EXPECT_NEAR(Relative(w, x, 0.0, 0.2, 372, 258), -25, 2);
}

TEST(SoundRecordings, GoalIsEightFallingSweeps) {
  const Wav& w = Load("sfx2/gol.wav");
  const Samples& x = w.ch.at(0);
  // Onsets: where the pitch leaps up. Pitch tracked over 25 ms windows every 5 ms.
  const double starts[] = {0.00, 0.15, 0.30, 0.45, 0.60, 0.76, 0.91, 1.07};
  std::vector<double> onsets;
  double previous = 0;
  for (double t = 0.0; t + 0.025 < 1.2; t += 0.005) {
    const double p = Pitch(w, x, t, t + 0.025, 80, 600);
    if (previous > 0 && p > 1.8 * previous && (onsets.empty() || t > onsets.back() + 0.05))
      onsets.push_back(t);
    previous = p;
  }
  ASSERT_EQ(onsets.size(), 7u) << "seven leaps after the first sweep";
  for (size_t k = 0; k < onsets.size(); ++k) EXPECT_NEAR(onsets[k], starts[k + 1], 0.015);
  const double peaks[] = {0.0, -0.7, -1.9, -3.4, -5.2, -7.3, -10.1, -23.0};
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE("sweep " + std::to_string(k + 1));
    const double s = starts[k];
    const double next = k < 7 ? starts[k + 1] : w.frames() / static_cast<double>(w.rate);
    // From about 400 Hz down to about 100 Hz within 0.12 s, then held near 100 to 115 Hz.
    EXPECT_NEAR(Pitch(w, x, s + 0.001, s + 0.011, 200, 600), 390, 30);
    const double held = Pitch(w, x, s + 0.12, std::min(next, s + 0.15) - 0.003, 80, 600);
    EXPECT_GE(held, 98);
    EXPECT_LE(held, 117);
    // Peak about 0.1 s in, each weaker than the one before.
    const PeakAt p = Peak(w, s, next);
    EXPECT_NEAR(p.db, peaks[k], k < 7 ? 0.3 : 2.0);
    EXPECT_NEAR(p.time - s, 0.1, 0.015);
    // Rich in harmonics: the second and third within 15 dB of the fundamental while held.
    if (k < 7) {
      const double f = Strongest(w, x, s + 0.115, s + 0.15, 90, 125);
      EXPECT_GT(Relative(w, x, s + 0.115, s + 0.15, 2 * f, f), -15);
      EXPECT_GT(Relative(w, x, s + 0.115, s + 0.15, 3 * f, f), -15);
    }
  }
  // The last sweep fades out by the end.
  EXPECT_LT(Level(w, x, (w.frames() - 0.005 * w.rate) / w.rate, 0.01), -45);
}

TEST(SoundRecordings, EnterIsThreePulses) {
  const Wav& w = Load("sfx/enter.wav");
  const Samples& x = w.ch.at(0);
  // The tone starts at about 0.034 s and ends at about 0.255 s.
  int first = 0, last = 0;
  for (int i = 0; i < w.frames(); ++i)
    if (std::fabs(x[i]) > 1e-3) last = i, first = first ? first : i;
  EXPECT_NEAR(first / 48000.0, 0.034, 0.002);
  EXPECT_NEAR(last / 48000.0, 0.255, 0.003);
  // One tone near 626 Hz, harmonics at twice (-23 dB) and four times (-26 dB) its frequency.
  EXPECT_NEAR(Strongest(w, x, 0.04, 0.25, 300, 3000), 626, 2);
  EXPECT_NEAR(Relative(w, x, 0.04, 0.25, 1252, 626), -23, 2);
  EXPECT_NEAR(Relative(w, x, 0.04, 0.25, 2504, 626), -26, 2);
  // Pulses swelling to about -16 dBFS over 10 ms, dips of about 30 dB near 0.10 and 0.18 s.
  auto extreme = [&](double t0, double t1, bool loudest) {
    double v = loudest ? -200 : 200;
    for (double t = t0; t <= t1; t += 0.0005)
      v = loudest ? std::max(v, Level(w, x, t, 0.01)) : std::min(v, Level(w, x, t, 0.01));
    return v;
  };
  const double pulse[] = {extreme(0.04, 0.06, true), extreme(0.11, 0.13, true),
                          extreme(0.19, 0.21, true)};
  for (double p : pulse) EXPECT_NEAR(p, -16, 1.5);
  EXPECT_NEAR(pulse[0] - extreme(0.09, 0.11, false), 30, 3);
  EXPECT_NEAR(pulse[1] - extreme(0.17, 0.19, false), 30, 3);
  // Each pulse fades: its end lies well below its swell.
  EXPECT_LT(Level(w, x, 0.088, 0.01), pulse[0] - 5);
  EXPECT_LT(Level(w, x, 0.168, 0.01), pulse[1] - 5);
  // Two clicks in the first pulse: at its start and at about 0.064 s (the peak, tested above).
  EXPECT_GT(Peak(w, 0.033, 0.036).db, -8);
}

TEST(SoundRecordings, WallKnockBuzz) {
  const Wav& w = Load("sfx2/rebote.wav");
  const Samples& x = w.ch.at(0);
  // A buzz on 75 Hz whose strongest harmonics are the 2nd, 3rd, 4th and 6th.
  EXPECT_NEAR(Pitch(w, x, 0.2, 0.4, 50, 120), 75, 1.5);
  std::vector<std::pair<double, int>> harmonics;
  for (int h = 1; h <= 14; ++h) harmonics.emplace_back(Tone(w, x, 0.1, 0.5, 75.0 * h), h);
  std::sort(harmonics.rbegin(), harmonics.rend());
  std::vector<int> top;
  for (int i = 0; i < 4; ++i) top.push_back(harmonics[i].second);
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<int>{2, 3, 4, 6}));
  // Harmonics reach past 1 kHz.
  EXPECT_GT(Relative(w, x, 0.1, 0.5, 1050, 150), -30);
  // A little broadband noise in the first 0.2 s: between the harmonics, high up, it is far
  // louder early than late (relative to the buzz).
  auto hiss = [&](double t0, double t1) {
    double noise = 0;
    for (double f = 6037.5; f < 9000; f += 75) noise += Tone(w, x, t0, t1, f);
    return Db(noise) - Db(Tone(w, x, t0, t1, 150));
  };
  EXPECT_GT(hiss(0.02, 0.15) - hiss(0.3, 0.45), 10);
}

TEST(SoundRecordings, NeonHumAndCrackles) {
  const Wav& w = Load("sfx2/neon.wav");
  const Samples x = w.Mono();
  // A 100 Hz series: partials at 100 to 500 Hz stand well above the frequencies between them.
  for (double f : {100.0, 200.0, 300.0, 400.0, 500.0}) {
    EXPECT_GT(Relative(w, x, 2.4, 2.6, f, f + 50), 15) << f;
    EXPECT_GT(Relative(w, x, 2.4, 2.6, f, 100), -10) << f;
  }
  // Rising for about a third of a second from the end of the silence.
  EXPECT_LT(Level(w, x, 0.72), Level(w, x, 1.2) - 4);
  // About ten brighter crackles between the rise and the fade: runs of 100 ms windows above
  // -33 dBFS, the loudest near 1.94 s.
  int crackles = 0;
  bool inside = false;
  double loudest = -200, when = 0;
  for (double t = 0.7; t < 5.0; t += 0.01) {
    const double l = Level(w, x, t);
    if (l > -33 && !inside) ++crackles;
    inside = l > -33;
    if (l > loudest) loudest = l, when = t;
  }
  EXPECT_GE(crackles, 8);
  EXPECT_LE(crackles, 12);
  EXPECT_NEAR(when, 1.94, 0.05);
  // Fading out from about 5.0 s to near silence.
  EXPECT_LT(Level(w, x, 6.13), Level(w, x, 4.9) - 25);
  EXPECT_LT(Level(w, x, 6.13), -65);
}

TEST(SoundRecordings, ReadyBeepIsADeepA) {
  const Wav& w = Load("sfx2/bonus3.wav");
  const Samples x = w.Mono();
  // Its strongest components: 55, 110, 220 and 440 Hz.
  std::vector<std::pair<double, double>> peaks;  // magnitude, frequency
  for (double f = 40; f < 1000; f += 1) {
    const double m = Tone(w, x, 0.0, 0.3, f);
    if (m > Tone(w, x, 0.0, 0.3, f - 1) && m >= Tone(w, x, 0.0, 0.3, f + 1))
      peaks.emplace_back(m, f);
  }
  std::sort(peaks.rbegin(), peaks.rend());
  ASSERT_GE(peaks.size(), 4u);
  std::vector<double> top;
  for (int i = 0; i < 4; ++i) top.push_back(peaks[i].second);
  std::sort(top.begin(), top.end());
  const double want[] = {55, 110, 220, 440};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(top[i], want[i], 2);
  // Full strength at once, dying away over about half a second, with a faint swell near 0.65 s.
  EXPECT_LT(Level(w, x, 0.5), Level(w, x, 0.05) - 20);
  EXPECT_GT(Level(w, x, 0.65), Level(w, x, 0.55) + 1);
  EXPECT_GT(Level(w, x, 0.65), Level(w, x, 0.8) + 3);
}

TEST(SoundRecordings, StereoImage) {
  const Wav& neon = Load("sfx2/neon.wav");
  ASSERT_EQ(neon.ch.size(), 2u);
  EXPECT_NEAR(Correlation(neon.ch[0], neon.ch[1]), 0.96, 0.01);
  const Wav& beep = Load("sfx2/bonus3.wav");
  ASSERT_EQ(beep.ch.size(), 2u);
  EXPECT_NEAR(Correlation(beep.ch[0], beep.ch[1]), 0.67, 0.02);
}
