#pragma once
// The 71 embedded files, in the order they are registered, with the variable each one is loaded
// into and how its load cuts it. The loads themselves follow the source files' declaration order
// (IniciarVariables), not this one.
#include <array>
#include <string_view>

namespace quillon {

enum class AssetKind { Image, Strip, Sound };

struct CatalogueEntry {
  std::string_view file;      // folder/file under assets/; "incbin::" + file is its load name
  std::string_view variable;  // the variable it is loaded into
  AssetKind kind;
  int cellWidth = 0;  // pictures: the size of one cell as loaded (the whole picture for Image)
  int cellHeight = 0;
  int cells = 0;  // pictures: cells after the load; sounds: 0
};

inline constexpr std::array<CatalogueEntry, 71> kCatalogue = {{
    {"gfx2/titulo.png", "titulo", AssetKind::Image, 320, 240, 1},
    {"gfx/for1player.png", "oneplayer", AssetKind::Image, 640, 64, 1},
    {"gfx/for2players.png", "twoplayer", AssetKind::Image, 640, 64, 1},
    {"gfx/forescape.png", "forescape", AssetKind::Image, 640, 64, 1},
    {"gfx/forsystem.png", "adios", AssetKind::Image, 640, 64, 1},
    {"gfx2/cero.png", "cero", AssetKind::Image, 45, 45, 1},
    {"gfx2/uno.png", "uno", AssetKind::Image, 45, 45, 1},
    {"gfx2/dos.png", "dos", AssetKind::Image, 45, 45, 1},
    {"gfx2/tres.png", "tres", AssetKind::Image, 45, 45, 1},
    {"gfx2/cuatro.png", "cuatro", AssetKind::Image, 45, 45, 1},
    {"gfx2/cinco.png", "cinco", AssetKind::Image, 45, 45, 1},
    {"gfx2/seis.png", "seis", AssetKind::Image, 45, 45, 1},
    {"gfx2/siete.png", "siete", AssetKind::Image, 45, 45, 1},
    {"gfx2/ocho.png", "ocho", AssetKind::Image, 45, 45, 1},
    {"gfx2/nueve.png", "nueve", AssetKind::Image, 45, 45, 1},
    {"sfx2/ping.wav", "ping", AssetKind::Sound},
    {"sfx2/pong.wav", "pong", AssetKind::Sound},
    {"sfx/menu.wav", "menus", AssetKind::Sound},
    {"sfx2/gol.wav", "gol", AssetKind::Sound},
    {"sfx/enter.wav", "enter", AssetKind::Sound},
    {"sfx2/rebote.wav", "rebote", AssetKind::Sound},
    {"gfx/star1.png", "estrella", AssetKind::Image, 19, 19, 1},
    {"gfx2/ondamorada.png", "Omorada", AssetKind::Strip, 100, 100, 25},
    {"gfx2/ondaazul.png", "Oazul", AssetKind::Strip, 100, 100, 25},
    {"gfx2/ondaroja.png", "Oroja", AssetKind::Strip, 100, 100, 25},
    {"gfx2/gondamorada.png", "gOmorada", AssetKind::Strip, 100, 100, 25},
    {"gfx2/gondaazul.png", "gOazul", AssetKind::Strip, 100, 100, 25},
    {"gfx2/gondaroja.png", "gOroja", AssetKind::Strip, 100, 100, 25},
    {"gfx2/linea.png", "brillo", AssetKind::Strip, 100, 100, 25},
    {"gfx2/kivar.png", "kivar", AssetKind::Image, 640, 480, 1},
    {"gfx2/lumosine.png", "lumosine", AssetKind::Image, 640, 480, 1},
    {"gfx2/games.png", "games", AssetKind::Image, 640, 480, 1},
    {"sfx2/neon.wav", "neon", AssetKind::Sound},
    {"gfx2/ready.png", "ready", AssetKind::Image, 640, 480, 1},
    {"gfx2/start.png", "start", AssetKind::Image, 640, 480, 1},
    {"gfx2/starts.png", "glowm", AssetKind::Image, 640, 480, 1},
    {"sfx2/bonus3.wav", "beep", AssetKind::Sound},
    {"gfx2/puntos.png", "dospuntos", AssetKind::Image, 45, 45, 1},
    {"gfx2/energiaesfera2.png", "energiaesfera", AssetKind::Image, 35, 35, 1},
    {"gfx/poneplayeroff.png", "IplayerOFF", AssetKind::Image, 160, 80, 1},
    {"gfx/poneplayeron.png", "IplayerON", AssetKind::Image, 160, 80, 1},
    {"gfx/ptwoplayeroff.png", "IIplayerOFF", AssetKind::Image, 160, 80, 1},
    {"gfx/ptwoplayeron.png", "IIplayerON", AssetKind::Image, 160, 80, 1},
    {"gfx/exiton.png", "ExitOn", AssetKind::Image, 160, 80, 1},
    {"gfx/exitoff.png", "ExitOff", AssetKind::Image, 160, 80, 1},
    {"gfx/psieteoff.png", "M7Off", AssetKind::Image, 80, 80, 1},
    {"gfx/psieteon.png", "M7On", AssetKind::Image, 80, 80, 1},
    {"gfx/pquinceoff.png", "M15Off", AssetKind::Image, 80, 80, 1},
    {"gfx/pquinceon.png", "M15On", AssetKind::Image, 80, 80, 1},
    {"gfx/pveintiunooff.png", "M21Off", AssetKind::Image, 80, 80, 1},
    {"gfx/pveintiunoon.png", "M21On", AssetKind::Image, 80, 80, 1},
    {"gfx/pinfinitooff.png", "infoff", AssetKind::Image, 80, 80, 1},
    {"gfx/pinfinitoon.png", "infon", AssetKind::Image, 80, 80, 1},
    {"gfx/back.png", "backoff", AssetKind::Image, 160, 24, 1},
    {"gfx/backon.png", "backon", AssetKind::Image, 160, 24, 1},
    {"gfx2/youwinr.png", "winner", AssetKind::Image, 160, 110, 1},
    {"gfx/continue.png", "seguirOn", AssetKind::Image, 160, 24, 1},
    {"gfx/continueoff.png", "seguirOff", AssetKind::Image, 160, 24, 1},
    {"gfx2/campo.png", "ncampo", AssetKind::Image, 640, 480, 1},
    {"gfx2/glowcampo.png", "gcampo", AssetKind::Image, 640, 480, 1},
    {"gfx2/raqueta1.png", "nraqueta1", AssetKind::Image, 36, 64, 1},
    {"gfx2/graqueta1.png", "ggraqueta1", AssetKind::Image, 36, 64, 1},
    {"gfx2/raqueta2.png", "nraqueta2", AssetKind::Image, 36, 64, 1},
    {"gfx2/graqueta2.png", "ggraqueta2", AssetKind::Image, 36, 64, 1},
    {"gfx2/superpelota.png", "superpelota", AssetKind::Strip, 25, 25, 10},
    {"gfx2/gsuperpelota.png", "gsuperpelota", AssetKind::Strip, 25, 25, 10},
    {"gfx2/ledcomputer.png", "ledcomputer", AssetKind::Image, 349, 86, 1},
    {"gfx2/ledplayer1.png", "ledplayer1", AssetKind::Image, 349, 86, 1},
    {"gfx2/ledplayer2.png", "ledplayer2", AssetKind::Image, 349, 86, 1},
    {"gfx2/brantomex.png", "brantomex", AssetKind::Image, 438, 45, 1},
    {"gfx2/kivarlumosinegames.png", "kivarlumosine", AssetKind::Image, 438, 45, 1},
}};

}  // namespace quillon
