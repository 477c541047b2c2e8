// The start-up against the real embedded catalogue: what it registers, the order of its steps and
// the state it leaves behind.
#include "game/startup/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/flow/Quillon.h"
#include "game/startup/catalogue.h"
#include "platform/builtin_assets.h"
#include "platform/platform.h"
#include "platform/testing.h"

namespace {

using namespace quillon;
namespace pt = platform::testing;
using platform::Image;
using platform::Sound;

// ------------------------------------------------------------------------------------------------
// An independent model of the game's random generator: Lehmer, multiplier 48271, modulus 2^31 - 1,
// initial state 4660; one real takes two steps.
struct ModelRandom {
  std::int64_t s = 4660;
  long long steps = 0;
  std::int64_t Step() {
    // Each step multiplies the state by 48271 and reduces modulo 2^31 - 1. The state stays below
    // 2^31 and the multiplier below 2^16, so the product fits in 64 bits. Worked example: the
    // first step gives 4660 * 48271 = 224942860, which is below the modulus and is kept as is.
    s = (s * 48271) % 2147483647;
    ++steps;
    return s;
  }
  // One real uses two consecutive steps. a keeps bits 2 to 28 of the first state, and b keeps bits
  // 3 to 28 of the second. b / 2^27 is below 4 and a is at most 2^29 - 4, so the sum stays under
  // 2^29 and the result lies in [0, 1).
  double Real() {
    const std::int64_t s1 = Step();
    const std::int64_t s2 = Step();
    const double a = static_cast<double>(s1 & ((1 << 29) - 4));
    const double b = static_cast<double>(s2 & ((1 << 29) - 8));
    return (a + b / 134217728.0) / 536870912.0;
  }
  // Scales a real in [0, 1) to [0, n). The star test draws Rnd(640) and then Rnd(480) for each
  // star.
  double Rnd(double n) { return Real() * n; }
};

// Square-and-multiply modular power. The operands are reduced below mod (at most 2^31 - 1), so
// each product stays under 2^62 and cannot overflow int64. The star test uses it to predict the
// generator state after 808 steps without replaying them.
std::int64_t PowMod(std::int64_t base, int exp, std::int64_t mod) {
  std::int64_t r = 1;
  base %= mod;
  while (exp > 0) {
    if (exp & 1) r = r * base % mod;
    base = base * base % mod;
    exp >>= 1;
  }
  return r;
}

// ------------------------------------------------------------------------------------------------
// The variable a row of the asset table fills, whichever kind it is.
const void* Held(Quillon& g, const Asset& a) {
  // Gives the raw pointer behind the row's sound or image handle, so a failed load reads as
  // nullptr whichever kind the row is.
  return a.kind == AssetKind::Sound ? static_cast<const void*>(a.sound(g).get())
                                    : static_cast<const void*>(a.image(g).get());
}

// The files in the order the start-up loads them: source file by source file, each in declaration
// order (not the registration order).
const std::vector<std::string> kLoadOrder = {
    // logotitulo
    "gfx2/titulo.png", "gfx/for1player.png", "gfx/for2players.png", "gfx/forescape.png",
    "gfx/forsystem.png",
    // puntuacion
    "gfx2/cero.png", "gfx2/uno.png", "gfx2/dos.png", "gfx2/tres.png", "gfx2/cuatro.png",
    "gfx2/cinco.png", "gfx2/seis.png", "gfx2/siete.png", "gfx2/ocho.png", "gfx2/nueve.png",
    // sonido
    "sfx2/ping.wav", "sfx2/pong.wav", "sfx/menu.wav", "sfx2/gol.wav", "sfx/enter.wav",
    "sfx2/rebote.wav",
    // estrellasM
    "gfx/star1.png",
    // TwaveF
    "gfx2/ondamorada.png", "gfx2/ondaazul.png", "gfx2/ondaroja.png", "gfx2/gondamorada.png",
    "gfx2/gondaazul.png", "gfx2/gondaroja.png", "gfx2/linea.png",
    // introgame
    "gfx2/kivar.png", "gfx2/lumosine.png", "gfx2/games.png", "sfx2/neon.wav",
    // readyM: start before ready
    "gfx2/start.png", "gfx2/ready.png", "gfx2/starts.png", "sfx2/bonus3.wav",
    // Treloj, TestelaBola
    "gfx2/puntos.png", "gfx2/energiaesfera2.png",
    // Quillon: lit before unlit in the main menu, unlit first in the others
    "gfx/poneplayeron.png", "gfx/poneplayeroff.png", "gfx/ptwoplayeron.png",
    "gfx/ptwoplayeroff.png", "gfx/exiton.png", "gfx/exitoff.png", "gfx/psieteoff.png",
    "gfx/psieteon.png", "gfx/pquinceoff.png", "gfx/pquinceon.png", "gfx/pveintiunooff.png",
    "gfx/pveintiunoon.png", "gfx/pinfinitooff.png", "gfx/pinfinitoon.png", "gfx/back.png",
    "gfx/backon.png", "gfx2/youwinr.png", "gfx/continue.png", "gfx/continueoff.png",
    "gfx2/campo.png", "gfx2/glowcampo.png", "gfx2/raqueta1.png", "gfx2/graqueta1.png",
    "gfx2/raqueta2.png", "gfx2/graqueta2.png", "gfx2/superpelota.png", "gfx2/gsuperpelota.png",
    "gfx2/ledplayer1.png", "gfx2/ledplayer2.png", "gfx2/ledcomputer.png", "gfx2/brantomex.png",
    "gfx2/kivarlumosinegames.png",
};

// The store's open log may carry the protocol; compare bare names.
std::string BareName(const std::string& s) {
  // Example: "incbin::gfx/star1.png" becomes "gfx/star1.png". A string without "::" is returned
  // unchanged.
  const auto p = s.find("::");
  return p == std::string::npos ? s : s.substr(p + 2);
}

// The log holds one entry per open, in order. Comparing it with kLoadOrder therefore checks both
// that each file is opened only once and that the order is right.
std::vector<std::string> OpenedNames() {
  std::vector<std::string> out;
  for (const std::string& s : pt::StoreOpenLog()) out.push_back(BareName(s));
  return out;
}

// Linear search over the embedded files; returns nullptr when the name is absent.
const platform::BuiltInFile* FindBuiltIn(std::string_view name) {
  for (const auto& f : platform::BuiltInFiles())
    if (f.name == name) return &f;
  return nullptr;
}

// The variables that hold a constant from the moment the object exists; the start-up never writes
// them, so they hold before and after it.
void ExpectConstants(const Quillon& g) {
  EXPECT_EQ(g.seleccion, 1);
  EXPECT_EQ(g.salir, 0);
  EXPECT_EQ(g.Tantos, 7);
  EXPECT_EQ(g.Nplayers, 1);
  EXPECT_EQ(g.ScorePlayer1, 0);
  EXPECT_EQ(g.ScorePlayer2, 0);
  EXPECT_EQ(g.pausarjuego, 0);
  EXPECT_EQ(g.abandono, 0);
  EXPECT_EQ(g.empezar, 0);
  EXPECT_EQ(g.lanzarReady, 1);
  // The menu, level, paddles, ball and continue image are expected to be empty handles or false
  // flags until play builds them.
  EXPECT_FALSE(g.Mimenu);
  EXPECT_FALSE(g.Minivel);
  EXPECT_FALSE(g.raqueta1);
  EXPECT_FALSE(g.raqueta2);
  EXPECT_FALSE(g.pelota);
  EXPECT_FALSE(g.continuar);

  EXPECT_FALSE(g.puntuacion.TempImage);

  EXPECT_EQ(g.twaveF.ondatiempo, 0);
  EXPECT_EQ(g.twaveF.ondatiempo2, 0);
  EXPECT_EQ(g.twaveF.lanzando, 0);
  EXPECT_EQ(g.twaveF.PelotazoX, 0.0f);
  EXPECT_EQ(g.twaveF.PelotazoY, 0.0f);
  EXPECT_EQ(g.twaveF.PelotazoC, 0.0f);

  const Introgame& i = g.introgame;
  EXPECT_EQ(i.tiempokivar, 0);
  EXPECT_EQ(i.tiempolumosine, 0);
  EXPECT_EQ(i.tiempocumplido, 0);
  EXPECT_EQ(i.tiempoentrada, 0);
  EXPECT_EQ(i.intensidad, 0.0f);
  EXPECT_EQ(i.gintensidad, 0.0f);
  EXPECT_EQ(i.tiempogame, 0);
  EXPECT_EQ(i.ggintensidad, 0.0f);
  EXPECT_EQ(i.posx, 0);
  EXPECT_EQ(i.posgx, 0);

  const ReadyM& r = g.readyM;
  EXPECT_EQ(r.MitiempoPausa, 0);
  EXPECT_EQ(r.escala, 0.0f);
  EXPECT_EQ(r.tempor, 0);
  EXPECT_EQ(r.ReadyEstado, 1);
  EXPECT_EQ(r.CrearAviso, 0);
  EXPECT_EQ(r.Mtime, 0);
  EXPECT_FALSE(r.ImagenEfecto);
  EXPECT_EQ(r.ReadyRender, 0);

  EXPECT_EQ(g.treloj.segundos, 0);
  EXPECT_EQ(g.treloj.minutos, 0);
  EXPECT_EQ(g.treloj.horas, 0);

  EXPECT_EQ(g.mdireccion.horizontal, 0);
  EXPECT_EQ(g.mdireccion.daleangulo, 0);
  EXPECT_EQ(g.mdireccion.acambiar, 0);
}

// ------------------------------------------------------------------------------------------------

TEST(StartupCatalogue, ListsSeventyOneDistinctFilesWithTheirLoads) {
  std::set<std::string_view> files, variables;
  int images = 0, strips = 0, sounds = 0;
  // Each row is checked for consistency. A .wav file means kind Sound, a file under sfx/ or sfx2/,
  // flags 0 and only a sound accessor. Every other row has flags -1 and only an image accessor.
  for (const Asset& e : kAssets) {
    files.insert(e.file);
    variables.insert(e.variable);
    const bool wav = e.file.ends_with(".wav");
    const bool inSoundFolder = e.file.starts_with("sfx/") || e.file.starts_with("sfx2/");
    EXPECT_EQ(wav, e.kind == AssetKind::Sound) << e.file;
    EXPECT_EQ(inSoundFolder, wav) << e.file;
    EXPECT_EQ(e.flags, wav ? 0 : -1) << e.file;
    EXPECT_EQ(e.kind == AssetKind::Sound, e.sound != nullptr) << e.file;
    EXPECT_EQ(e.kind == AssetKind::Sound, e.image == nullptr) << e.file;
    if (e.kind == AssetKind::Image) {
      ++images;
      // Plain images must have exactly one cell; strips are counted but their cell count is not
      // checked here.
      EXPECT_EQ(e.cells, 1) << e.file;
    }
    if (e.kind == AssetKind::Strip) ++strips;
    if (e.kind == AssetKind::Sound) ++sounds;
  }
  // The set sizes equal the row count only if no file and no variable appears twice.
  EXPECT_EQ(files.size(), kAssets.size());
  EXPECT_EQ(variables.size(), kAssets.size());
  // 54 images + 9 strips + 8 sounds = 71 rows.
  EXPECT_EQ(images, 54);
  EXPECT_EQ(strips, 9);
  EXPECT_EQ(sounds, 8);
  // Registered from the title to the maker's banner; loaded in declaration order.
  EXPECT_EQ(CatalogueOrder().front()->file, "gfx2/titulo.png");
  EXPECT_EQ(CatalogueOrder()[1]->file, "gfx/for1player.png");
  EXPECT_EQ(CatalogueOrder()[15]->file, "sfx2/ping.wav");
  // Registration and load order differ at index 39: the registration order has poneplayeroff
  // there, while kLoadOrder[39] is poneplayeron (5 + 10 + 6 + 1 + 7 + 4 + 4 + 2 = 39 files come
  // before it).
  EXPECT_EQ(CatalogueOrder()[39]->file, "gfx/poneplayeroff.png");
  EXPECT_EQ(CatalogueOrder().back()->file, "gfx2/kivarlumosinegames.png");
  ASSERT_EQ(kLoadOrder.size(), kAssets.size());
  // The table itself is stored in load order, row for row.
  for (std::size_t i = 0; i < kAssets.size(); ++i) EXPECT_EQ(kAssets[i].file, kLoadOrder[i]) << i;
}

TEST(StartupRegisterFiles, RegistersEachCatalogueFileOverTheEmbeddedBytes) {
  pt::Reset({});
  RegisterFiles();
  for (const Asset& e : kAssets) {
    const platform::BuiltInFile* f = FindBuiltIn(e.file);
    ASSERT_NE(f, nullptr) << e.file;
    platform::Stream s;
    // Files are reached through the "incbin::" prefix followed by the catalogue path.
    ASSERT_TRUE(platform::OpenStream("incbin::" + std::string(e.file), s)) << e.file;
    EXPECT_EQ(s.data, f->data) << e.file;  // referenced, not copied
    EXPECT_EQ(s.size, f->size) << e.file;
    // Already there: a second registration is refused.
    EXPECT_EQ(platform::IncbinRegister(std::string(e.file), f->data, f->size), 0) << e.file;
  }
  // Embedded files outside the catalogue stay out of the store.
  std::set<std::string_view> listed;
  for (const Asset& e : kAssets) listed.insert(e.file);
  // Files that are embedded but not in the table must fail to open, so RegisterFiles adds only
  // catalogue rows.
  for (const auto& f : platform::BuiltInFiles()) {
    if (listed.count(f.name)) continue;
    platform::Stream s;
    EXPECT_FALSE(platform::OpenStream("incbin::" + f.name, s)) << f.name;
  }
}

class StartupRun : public ::testing::Test {
 protected:
  // RegisterFiles is not called here. The tests that expect loaded files therefore depend on
  // Startup reaching the embedded files by itself.
  void SetUp() override {
    pt::Reset({});
    g = std::make_unique<Quillon>();
  }
  std::unique_ptr<Quillon> g;
};

TEST_F(StartupRun, ConstantsHoldBeforeAndAfter) {
  ExpectConstants(*g);
  Startup(*g);
  ExpectConstants(*g);
  // The start-up loads everything without opening a display.
  EXPECT_FALSE(pt::DisplayOpen());
}

TEST_F(StartupRun, LoadsEveryFileOnceInDeclarationOrder) {
  Startup(*g);
  EXPECT_EQ(OpenedNames(), kLoadOrder);
}

TEST_F(StartupRun, EveryVariableHoldsItsCataloguePicture) {
  Startup(*g);
  std::set<const void*> distinct;
  for (const Asset& e : kAssets) {
    const std::string url = "incbin::" + std::string(e.file);
    const std::string var(e.variable);
    if (e.kind == AssetKind::Sound) {
      const Sound& s = e.sound(*g);
      ASSERT_TRUE(s) << var;
      EXPECT_EQ(platform::SoundName(s), url) << var;
      distinct.insert(s.get());
      continue;
    }
    const Image& im = e.image(*g);
    ASSERT_TRUE(im) << var;
    EXPECT_EQ(platform::ImageName(im), url) << var;
    // An image's width and height are those of one cell, and its frame count equals the
    // catalogue's cell count, so strips are split into frames.
    EXPECT_EQ(platform::ImageWidth(im), e.cellWidth) << var;
    EXPECT_EQ(platform::ImageHeight(im), e.cellHeight) << var;
    EXPECT_EQ(platform::ImageFrames(im), e.cells) << var;
    distinct.insert(im.get());
  }
  // One object per variable: ping and pong have the same bytes but are two sounds.
  EXPECT_EQ(distinct.size(), kAssets.size());
  // The table's names are where the rows put their files.
  EXPECT_EQ(kAssets.front().variable, "logotitulo.titulo");
  EXPECT_EQ(kAssets.front().image(*g), g->logotitulo.titulo);
  EXPECT_EQ(kAssets[15].variable, "sonido.ping");
  EXPECT_EQ(kAssets[15].sound(*g), g->sonido.ping);
  EXPECT_EQ(kAssets.back().variable, "kivarlumosine");
  EXPECT_EQ(kAssets.back().image(*g), g->kivarlumosine);
  // The ball's centre is its half cell in integers.
  EXPECT_EQ(platform::ImageWidth(g->superpelota) / 2, 12);
  EXPECT_EQ(platform::ImageHeight(g->superpelota) / 2, 12);
}

TEST_F(StartupRun, AudioIsOpenedByPingAndChannelsComeCanal3ThenCanal1Canal2) {
  EXPECT_TRUE(pt::AudioLog().empty());
  Startup(*g);

  struct Ev {
    std::string what, sound;
  };
  // The log order shows that the six sonido sounds load first, then neon. canal3 is allocated
  // next, then bonus3 loads, and finally canal1 and canal2 are allocated. No audio event comes
  // before the ping load.
  const std::vector<Ev> expected = {
      {"load", "incbin::sfx2/ping.wav"},  {"load", "incbin::sfx2/pong.wav"},
      {"load", "incbin::sfx/menu.wav"},   {"load", "incbin::sfx2/gol.wav"},
      {"load", "incbin::sfx/enter.wav"},  {"load", "incbin::sfx2/rebote.wav"},
      {"load", "incbin::sfx2/neon.wav"},  {"alloc", ""},
      {"load", "incbin::sfx2/bonus3.wav"}, {"alloc", ""},
      {"alloc", ""},
  };
  const auto& log = pt::AudioLog();
  ASSERT_EQ(log.size(), expected.size());
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].what, expected[i].what) << i;
    EXPECT_EQ(log[i].sound, expected[i].sound) << i;
  }

  const ReadyM& r = g->readyM;
  const platform::Channel& c3 = g->introgame.canal3;
  ASSERT_TRUE(c3 && r.canal1 && r.canal2);
  EXPECT_NE(c3, r.canal1);
  EXPECT_NE(c3, r.canal2);
  EXPECT_NE(r.canal1, r.canal2);
  // A freshly reserved channel has nothing playing on it.
  EXPECT_EQ(platform::ChannelPlaying(c3), 0);
  EXPECT_EQ(platform::ChannelPlaying(r.canal1), 0);
  EXPECT_EQ(platform::ChannelPlaying(r.canal2), 0);

  // Allocated channels are numbered in allocation order: canal3 was the first.
  const std::vector<std::pair<const platform::Channel*, int>> ids = {
      {&c3, 1}, {&r.canal1, 2}, {&r.canal2, 3}};
  ASSERT_TRUE(r.beep);
  // Playing on a reserved channel logs that channel's number with allocated set to true. The
  // numbers 1, 2 and 3 follow the allocation order.
  for (const auto& [ch, id] : ids) {
    platform::PlaySound(r.beep, *ch);
    ASSERT_EQ(pt::AudioLog().back().what, "play");
    EXPECT_EQ(pt::AudioLog().back().channel, id);
    EXPECT_TRUE(pt::AudioLog().back().allocated);
  }
}

TEST(StartupAudio, TheDeviceDriverIsStartedDuringTheStartup) {
  // Overwrite flag 0: a driver already set in the environment is kept.
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // a device that always opens
  pt::Config c;
  c.audio = pt::Audio::Device;
  pt::Reset(c);
  // The driver name stays empty until the first audio operation.
  EXPECT_EQ(platform::AudioDriverName(), "");
  auto g = std::make_unique<Quillon>();
  Startup(*g);
  EXPECT_EQ(platform::AudioDriverName(), "FreeAudio");
  for (const Asset& a : kAssets) {
    if (a.kind == AssetKind::Sound) {
      EXPECT_TRUE(a.sound(*g)) << a.variable;
    }
  }
  EXPECT_EQ(platform::ChannelPlaying(g->introgame.canal3), 0);
  EXPECT_FALSE(pt::DisplayOpen());
}

TEST(StartupAudio, CompletesOnTheNullDriverWithEverySoundAndChannel) {
  pt::Config c;
  c.audio = pt::Audio::Null;
  pt::Reset(c);
  auto g = std::make_unique<Quillon>();
  Startup(*g);
  EXPECT_EQ(platform::AudioDriverName(), "Null");
  for (const Asset& a : kAssets) {
    if (a.kind == AssetKind::Sound) {
      EXPECT_TRUE(a.sound(*g)) << a.variable;
    }
  }
  const platform::Channel& c3 = g->introgame.canal3;
  ASSERT_TRUE(c3 && g->readyM.canal1 && g->readyM.canal2);
  EXPECT_NE(c3, g->readyM.canal1);
  EXPECT_NE(c3, g->readyM.canal2);
  EXPECT_NE(g->readyM.canal1, g->readyM.canal2);
  ASSERT_TRUE(g->readyM.beep);
  platform::PlaySound(g->readyM.beep, g->readyM.canal1);
  // On the Null driver a channel reports nothing playing, even straight after a play.
  EXPECT_EQ(platform::ChannelPlaying(g->readyM.canal1), 0);
  EXPECT_EQ(OpenedNames(), kLoadOrder);
  // The number of random steps does not depend on the audio driver.
  EXPECT_EQ(pt::RandomSteps(), 808);
}

TEST_F(StartupRun, StarLayersComeFromTheGeneratorsInitialState) {
  Startup(*g);
  // 808 = 2 layers * 101 stars * 2 coordinates * 2 steps per real.
  EXPECT_EQ(pt::RandomSteps(), 808);
  // Starting from 4660, each step multiplies by 48271, so after 808 steps the state is 48271^808 *
  // 4660 modulo 2^31 - 1.
  EXPECT_EQ(pt::RandomState(), PowMod(48271, 808, 2147483647) * 4660 % 2147483647);

  ModelRandom model;
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  std::vector<std::vector<std::pair<float, float>>> layers;
  for (const auto* list : {&g->estrellasM.listaestrellas, &g->estrellasM.listaestrellas2}) {
    ASSERT_TRUE(*list);
    ASSERT_EQ(platform::CountList(*list), 101);
    auto& layer = layers.emplace_back();
    int n = 0;
    // The model draws x and then y for each star, all of layer 0 before layer 1. Matching values
    // therefore prove that each list keeps the order in which its stars were made.
    for (const auto& star : **list) {
      const float x = static_cast<float>(model.Rnd(640));
      const float y = static_cast<float>(model.Rnd(480));
      EXPECT_EQ(star->posx, x) << n;
      EXPECT_EQ(star->posy, y) << n;
      EXPECT_EQ(star->incrementox, 0.0f);
      EXPECT_EQ(star->incrementoy, 0.0f);
      EXPECT_EQ(star->img, g->estrellasM.estrella);
      EXPECT_GE(star->posx, 0.0f);
      EXPECT_LT(star->posx, 640.0f);
      EXPECT_GE(star->posy, 0.0f);
      EXPECT_LT(star->posy, 480.0f);
      layer.emplace_back(star->posx, star->posy);
      minX = std::min(minX, star->posx), maxX = std::max(maxX, star->posx);
      minY = std::min(minY, star->posy), maxY = std::max(maxY, star->posy);
      ++n;
    }
  }
  EXPECT_EQ(model.steps, 808);

  // The star field every run shows, to four decimals.
  struct Known {
    int layer, index;
    double x, y;
  };
  // Sample stars and the extremes are pinned to four decimals. A tolerance of 0.00005 is half a
  // unit in the fourth decimal.
  const Known known[] = {
      {0, 0, 268.1528, 102.0303}, {0, 1, 444.3422, 71.6940}, {0, 100, 388.3116, 304.2423},
      {1, 0, 11.7016, 386.0200},  {1, 1, 457.3732, 130.1078}, {1, 100, 487.3644, 274.1685},
  };
  for (const Known& k : known) {
    const auto [x, y] = layers[k.layer][k.index];
    EXPECT_NEAR(x, k.x, 0.00005) << k.layer << "/" << k.index;
    EXPECT_NEAR(y, k.y, 0.00005) << k.layer << "/" << k.index;
  }
  EXPECT_NEAR(minX, 0.6345, 0.00005);
  EXPECT_NEAR(maxX, 638.6274, 0.00005);
  EXPECT_NEAR(minY, 2.2526, 0.00005);
  EXPECT_NEAR(maxY, 478.2243, 0.00005);
}

TEST_F(StartupRun, ListsArraysAndClockDeadline) {
  // Move the virtual clock off zero first, so the deadline shows it is a reading plus 1000.
  for (int i = 0; i < 5000; ++i) platform::MilliSecs();
  // The start-up reads the clock somewhere between before and after, so the deadline must fall
  // within those readings plus 1000.
  const int before = platform::MilliSecs();
  ASSERT_GT(before, 0);
  Startup(*g);
  const int after = platform::MilliSecs();
  EXPECT_GE(g->treloj.milise, before + 1000);
  EXPECT_LE(g->treloj.milise, after + 1000);

  ASSERT_TRUE(g->twaveF.ListaO);
  // The wave list exists but is empty, and the two star layers are separate lists.
  EXPECT_EQ(platform::CountList(g->twaveF.ListaO), 0);
  EXPECT_NE(g->estrellasM.listaestrellas, g->estrellasM.listaestrellas2);

  const TestelaBola& t = g->testelaBola;
  // The trail keeps 20 positions and 20 scales, all zero.
  EXPECT_EQ(t.pposx, std::vector<int>(20, 0));
  EXPECT_EQ(t.pposy, std::vector<int>(20, 0));
  EXPECT_EQ(t.ppesc, std::vector<float>(20, 0.0f));
}

TEST_F(StartupRun, JoysticksAreFoundOnceAtTheEnd) {
  const int first = pt::AttachVirtualJoystick();
  const int second = pt::AttachVirtualJoystick();
  Startup(*g);
  // One attached after the start-up is never seen: the search has been made.
  const int late = pt::AttachVirtualJoystick();
  // The count stays at 2 because the joystick attached after the start-up is never counted.
  EXPECT_EQ(platform::JoyCount(), 2);

  // Ports follow attachment order from 0. Port 1 reads the second joystick's axis, and the late
  // joystick's axis change reaches no port.
  pt::SetJoystickAxis(second, 1, 1.0f);
  pt::SetJoystickAxis(late, 1, -1.0f);
  EXPECT_EQ(platform::JoyY(1), 1.0f);
  EXPECT_EQ(platform::JoyY(0), 0.0f);
  pt::SetJoystickButton(first, 0, true);
  // Only button 0 of the first joystick was pressed, so buttons 1 and 2 read 0.
  EXPECT_EQ(platform::JoyHit(0, 0), 1);
  EXPECT_EQ(platform::JoyHit(0, 1), 0);
  EXPECT_EQ(platform::JoyHit(0, 2), 0);
  EXPECT_FALSE(pt::DisplayOpen());
}

TEST_F(StartupRun, WithNoJoystickAtStartupNoneIsEverSeen) {
  Startup(*g);
  const int late = pt::AttachVirtualJoystick();
  // When the start-up finds no joystick, one attached later gives a count of 0, and its button and
  // axis read 0.
  EXPECT_EQ(platform::JoyCount(), 0);
  pt::SetJoystickButton(late, 0, true);
  pt::SetJoystickAxis(late, 0, 1.0f);
  EXPECT_EQ(platform::JoyHit(0, 0), 0);
  EXPECT_EQ(platform::JoyX(0), 0.0f);
}

TEST_F(StartupRun, AnUnregisteredStoreLeavesVariablesEmptyAndGoesOn) {
  // Without the registration every load gives nothing; the rest of the start-up still runs.
  InitialiseVariables(*g);
  for (const Asset& a : kAssets) EXPECT_EQ(Held(*g, a), nullptr) << a.variable;
  EXPECT_TRUE(g->introgame.canal3 && g->readyM.canal1 && g->readyM.canal2);
  ASSERT_TRUE(g->estrellasM.listaestrellas && g->estrellasM.listaestrellas2 && g->twaveF.ListaO);
  EXPECT_EQ(platform::CountList(g->estrellasM.listaestrellas), 101);
  EXPECT_EQ(platform::CountList(g->estrellasM.listaestrellas2), 101);
  EXPECT_EQ(pt::RandomSteps(), 808);
  EXPECT_EQ(g->testelaBola.ppesc.size(), 20u);
  ExpectConstants(*g);
}

}  // namespace
