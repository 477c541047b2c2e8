#pragma once
// The 71 embedded files, one row each in the order the start-up loads them: source file by source
// file, each in the order it declares its variables. A row names the file, how it is loaded and the
// variable it fills; its catalogue number is its place in the registration order, which differs.
#include <array>
#include <string_view>

#include "game/flow/Quillon.h"
#include "assets/embedded_files.h"
#include "platform/platform.h"

namespace quillon {

enum class AssetKind { Image, Strip, Sound };

struct Asset {
  std::string_view file;  // folder/file under assets/; "incbin::" + file is its load name
  int catalogue;          // place in the registration order, from 1
  AssetKind kind;
  int flags;  // the load's flags: -1 (the drawing layer's default) for pictures, 0 for sounds
  int cellWidth = 0;   // pictures: the size of one cell as loaded (the whole picture for Image)
  int cellHeight = 0;
  int cells = 0;                 // pictures: cells after the load (a strip's load asks for them)
  std::string_view variable;     // the variable it fills, as a member path of Quillon
  platform::Image& (*image)(Quillon&) = nullptr;  // where a picture goes
  platform::Sound& (*sound)(Quillon&) = nullptr;  // where a sound goes
};

// The variable's name and where it lives come from one spelling of it.
#define QUILLON_IMAGE(file, n, var, w, h)                                     \
  Asset{file, n, AssetKind::Image, -1, w, h, 1, #var,                        \
        [](Quillon& g) -> platform::Image& { return g.var; }, nullptr}
#define QUILLON_STRIP(file, n, var, w, h, cells)                              \
  Asset{file, n, AssetKind::Strip, -1, w, h, cells, #var,                    \
        [](Quillon& g) -> platform::Image& { return g.var; }, nullptr}
#define QUILLON_SOUND(file, n, var)                                           \
  Asset{file, n, AssetKind::Sound, 0, 0, 0, 0, #var, nullptr,               \
        [](Quillon& g) -> platform::Sound& { return g.var; }}

inline constexpr auto kAssets = std::to_array<Asset>({
    // logotitulo
    QUILLON_IMAGE("gfx2/titulo.png", 1, logotitulo.titulo, 320, 240),
    QUILLON_IMAGE("gfx/for1player.png", 2, logotitulo.oneplayer, 640, 64),
    QUILLON_IMAGE("gfx/for2players.png", 3, logotitulo.twoplayer, 640, 64),
    QUILLON_IMAGE("gfx/forescape.png", 4, logotitulo.forescape, 640, 64),
    QUILLON_IMAGE("gfx/forsystem.png", 5, logotitulo.adios, 640, 64),
    // puntuacion
    QUILLON_IMAGE("gfx2/cero.png", 6, puntuacion.cero, 45, 45),
    QUILLON_IMAGE("gfx2/uno.png", 7, puntuacion.uno, 45, 45),
    QUILLON_IMAGE("gfx2/dos.png", 8, puntuacion.dos, 45, 45),
    QUILLON_IMAGE("gfx2/tres.png", 9, puntuacion.tres, 45, 45),
    QUILLON_IMAGE("gfx2/cuatro.png", 10, puntuacion.cuatro, 45, 45),
    QUILLON_IMAGE("gfx2/cinco.png", 11, puntuacion.cinco, 45, 45),
    QUILLON_IMAGE("gfx2/seis.png", 12, puntuacion.seis, 45, 45),
    QUILLON_IMAGE("gfx2/siete.png", 13, puntuacion.siete, 45, 45),
    QUILLON_IMAGE("gfx2/ocho.png", 14, puntuacion.ocho, 45, 45),
    QUILLON_IMAGE("gfx2/nueve.png", 15, puntuacion.nueve, 45, 45),
    // sonido
    QUILLON_SOUND("sfx2/ping.wav", 16, sonido.ping),
    QUILLON_SOUND("sfx2/pong.wav", 17, sonido.pong),
    QUILLON_SOUND("sfx/menu.wav", 18, sonido.menus),
    QUILLON_SOUND("sfx2/gol.wav", 19, sonido.gol),
    QUILLON_SOUND("sfx/enter.wav", 20, sonido.enter),
    QUILLON_SOUND("sfx2/rebote.wav", 21, sonido.rebote),
    // estrellasM
    QUILLON_IMAGE("gfx/star1.png", 22, estrellasM.estrella, 19, 19),
    // twaveF
    QUILLON_STRIP("gfx2/ondamorada.png", 23, twaveF.Omorada, 100, 100, 25),
    QUILLON_STRIP("gfx2/ondaazul.png", 24, twaveF.Oazul, 100, 100, 25),
    QUILLON_STRIP("gfx2/ondaroja.png", 25, twaveF.Oroja, 100, 100, 25),
    QUILLON_STRIP("gfx2/gondamorada.png", 26, twaveF.gOmorada, 100, 100, 25),
    QUILLON_STRIP("gfx2/gondaazul.png", 27, twaveF.gOazul, 100, 100, 25),
    QUILLON_STRIP("gfx2/gondaroja.png", 28, twaveF.gOroja, 100, 100, 25),
    QUILLON_STRIP("gfx2/linea.png", 29, twaveF.brillo, 100, 100, 25),
    // introgame
    QUILLON_IMAGE("gfx2/kivar.png", 30, introgame.kivar, 640, 480),
    QUILLON_IMAGE("gfx2/lumosine.png", 31, introgame.lumosine, 640, 480),
    QUILLON_IMAGE("gfx2/games.png", 32, introgame.games, 640, 480),
    QUILLON_SOUND("sfx2/neon.wav", 33, introgame.neon),
    // readyM
    QUILLON_IMAGE("gfx2/start.png", 35, readyM.start, 640, 480),
    QUILLON_IMAGE("gfx2/ready.png", 34, readyM.ready, 640, 480),
    QUILLON_IMAGE("gfx2/starts.png", 36, readyM.glowm, 640, 480),
    QUILLON_SOUND("sfx2/bonus3.wav", 37, readyM.beep),
    // treloj
    QUILLON_IMAGE("gfx2/puntos.png", 38, treloj.dospuntos, 45, 45),
    // testelaBola
    QUILLON_IMAGE("gfx2/energiaesfera2.png", 39, testelaBola.energiaesfera, 35, 35),
    // Quillon
    QUILLON_IMAGE("gfx/poneplayeron.png", 41, IplayerON, 160, 80),
    QUILLON_IMAGE("gfx/poneplayeroff.png", 40, IplayerOFF, 160, 80),
    QUILLON_IMAGE("gfx/ptwoplayeron.png", 43, IIplayerON, 160, 80),
    QUILLON_IMAGE("gfx/ptwoplayeroff.png", 42, IIplayerOFF, 160, 80),
    QUILLON_IMAGE("gfx/exiton.png", 44, ExitOn, 160, 80),
    QUILLON_IMAGE("gfx/exitoff.png", 45, ExitOff, 160, 80),
    QUILLON_IMAGE("gfx/psieteoff.png", 46, M7Off, 80, 80),
    QUILLON_IMAGE("gfx/psieteon.png", 47, M7On, 80, 80),
    QUILLON_IMAGE("gfx/pquinceoff.png", 48, M15Off, 80, 80),
    QUILLON_IMAGE("gfx/pquinceon.png", 49, M15On, 80, 80),
    QUILLON_IMAGE("gfx/pveintiunooff.png", 50, M21Off, 80, 80),
    QUILLON_IMAGE("gfx/pveintiunoon.png", 51, M21On, 80, 80),
    QUILLON_IMAGE("gfx/pinfinitooff.png", 52, infoff, 80, 80),
    QUILLON_IMAGE("gfx/pinfinitoon.png", 53, infon, 80, 80),
    QUILLON_IMAGE("gfx/back.png", 54, backoff, 160, 24),
    QUILLON_IMAGE("gfx/backon.png", 55, backon, 160, 24),
    QUILLON_IMAGE("gfx2/youwinr.png", 56, winner, 160, 110),
    QUILLON_IMAGE("gfx/continue.png", 57, seguirOn, 160, 24),
    QUILLON_IMAGE("gfx/continueoff.png", 58, seguirOff, 160, 24),
    QUILLON_IMAGE("gfx2/campo.png", 59, ncampo, 640, 480),
    QUILLON_IMAGE("gfx2/glowcampo.png", 60, gcampo, 640, 480),
    QUILLON_IMAGE("gfx2/raqueta1.png", 61, nraqueta1, 36, 64),
    QUILLON_IMAGE("gfx2/graqueta1.png", 62, ggraqueta1, 36, 64),
    QUILLON_IMAGE("gfx2/raqueta2.png", 63, nraqueta2, 36, 64),
    QUILLON_IMAGE("gfx2/graqueta2.png", 64, ggraqueta2, 36, 64),
    QUILLON_STRIP("gfx2/superpelota.png", 65, superpelota, 25, 25, 10),
    QUILLON_STRIP("gfx2/gsuperpelota.png", 66, gsuperpelota, 25, 25, 10),
    QUILLON_IMAGE("gfx2/ledplayer1.png", 68, ledplayer1, 349, 86),
    QUILLON_IMAGE("gfx2/ledplayer2.png", 69, ledplayer2, 349, 86),
    QUILLON_IMAGE("gfx2/ledcomputer.png", 67, ledcomputer, 349, 86),
    QUILLON_IMAGE("gfx2/brantomex.png", 70, brantomex, 438, 45),
    QUILLON_IMAGE("gfx2/kivarlumosinegames.png", 71, kivarlumosine, 438, 45),
});

#undef QUILLON_IMAGE
#undef QUILLON_STRIP
#undef QUILLON_SOUND

// The source file whose struct holds a row's variable: "treloj" for "treloj.dospuntos", "" for the
// main source file's own variables.
constexpr std::string_view SourceOf(const Asset& a) {
  const auto dot = a.variable.find('.');
  return dot == std::string_view::npos ? std::string_view{} : a.variable.substr(0, dot);
}

namespace detail {

consteval bool EveryFileEmbedded() {
  for (const Asset& a : kAssets) {
    bool found = false;
    for (std::string_view f : platform::kEmbeddedFiles) found = found || f == a.file;
    if (!found) return false;
  }
  return true;
}

consteval bool CatalogueNumbersArePlaces() {
  std::array<bool, kAssets.size()> seen{};
  for (const Asset& a : kAssets) {
    if (a.catalogue < 1 || a.catalogue > static_cast<int>(kAssets.size())) return false;
    if (seen[static_cast<std::size_t>(a.catalogue - 1)]) return false;
    seen[static_cast<std::size_t>(a.catalogue - 1)] = true;
  }
  return true;
}

}  // namespace detail

// A file named here that assets/ lacks would otherwise load as nothing and stop the game at its
// first use.
static_assert(detail::EveryFileEmbedded(), "a file of kAssets is not under assets/");
static_assert(detail::CatalogueNumbersArePlaces(),
              "catalogue numbers must be the places 1 to kAssets.size(), once each");

// The rows in registration order.
constexpr std::array<const Asset*, kAssets.size()> CatalogueOrder() {
  std::array<const Asset*, kAssets.size()> order{};
  for (const Asset& a : kAssets) order[static_cast<std::size_t>(a.catalogue - 1)] = &a;
  return order;
}

}  // namespace quillon
