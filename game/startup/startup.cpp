#include "game/startup/startup.h"

#include <algorithm>

#include "game/flow/Quillon.h"
#include "game/startup/catalogue.h"
#include "platform/builtin_assets.h"
#include "platform/platform.h"

namespace quillon {

using namespace platform;

void RegistrarArchivos() {
  const std::vector<BuiltInFile>& files = BuiltInFiles();  // sorted by name
  for (const CatalogueEntry& entry : kCatalogue) {
    auto it = std::lower_bound(files.begin(), files.end(), entry.file,
                               [](const BuiltInFile& f, std::string_view name) { return f.name < name; });
    // A file the build did not embed stays unregistered; its load then gives nothing.
    if (it == files.end() || it->name != entry.file) continue;
    IncbinRegister(it->name, it->data, it->size);
  }
}

namespace {

// The source files' variables, each file in declaration order. The files follow the include order
// of the main source file.

void IniciarLogotitulo(Logotitulo& v) {
  v.titulo = LoadImage("incbin::gfx2/titulo.png", -1);
  v.oneplayer = LoadImage("incbin::gfx/for1player.png", -1);
  v.twoplayer = LoadImage("incbin::gfx/for2players.png", -1);
  v.forescape = LoadImage("incbin::gfx/forescape.png", -1);
  v.adios = LoadImage("incbin::gfx/forsystem.png", -1);
}

void IniciarPuntuacion(Puntuacion& v) {
  v.cero = LoadImage("incbin::gfx2/cero.png", -1);
  v.uno = LoadImage("incbin::gfx2/uno.png", -1);
  v.dos = LoadImage("incbin::gfx2/dos.png", -1);
  v.tres = LoadImage("incbin::gfx2/tres.png", -1);
  v.cuatro = LoadImage("incbin::gfx2/cuatro.png", -1);
  v.cinco = LoadImage("incbin::gfx2/cinco.png", -1);
  v.seis = LoadImage("incbin::gfx2/seis.png", -1);
  v.siete = LoadImage("incbin::gfx2/siete.png", -1);
  v.ocho = LoadImage("incbin::gfx2/ocho.png", -1);
  v.nueve = LoadImage("incbin::gfx2/nueve.png", -1);
  // TempImage starts empty.
}

void IniciarSonido(Sonido& v) {
  // The first audio operation of the run: it picks the sound driver.
  v.ping = LoadSound("incbin::sfx2/ping.wav", 0);
  v.pong = LoadSound("incbin::sfx2/pong.wav", 0);
  v.menus = LoadSound("incbin::sfx/menu.wav", 0);
  v.gol = LoadSound("incbin::sfx2/gol.wav", 0);
  v.enter = LoadSound("incbin::sfx/enter.wav", 0);
  v.rebote = LoadSound("incbin::sfx2/rebote.wav", 0);
}

void IniciarEstrellasM(EstrellasM& v) {
  v.estrella = LoadImage("incbin::gfx/star1.png", -1);
  v.listaestrellas = CreateList<Testrellas>();
  v.listaestrellas2 = CreateList<Testrellas>();
  // Drawn from the generator's initial state: the same star field on every run.
  Testrellas::crear(v);
  Testrellas2::crear(v);
}

void IniciarTwaveF(TwaveF& v) {
  v.Omorada = LoadAnimImage("incbin::gfx2/ondamorada.png", 100, 100, 0, 25, -1);
  v.Oazul = LoadAnimImage("incbin::gfx2/ondaazul.png", 100, 100, 0, 25, -1);
  v.Oroja = LoadAnimImage("incbin::gfx2/ondaroja.png", 100, 100, 0, 25, -1);
  v.gOmorada = LoadAnimImage("incbin::gfx2/gondamorada.png", 100, 100, 0, 25, -1);
  v.gOazul = LoadAnimImage("incbin::gfx2/gondaazul.png", 100, 100, 0, 25, -1);
  v.gOroja = LoadAnimImage("incbin::gfx2/gondaroja.png", 100, 100, 0, 25, -1);
  v.brillo = LoadAnimImage("incbin::gfx2/linea.png", 100, 100, 0, 25, -1);
  v.ListaO = CreateList<LanzarOnda>();
}

void IniciarIntrogame(Introgame& v) {
  v.kivar = LoadImage("incbin::gfx2/kivar.png", -1);
  v.lumosine = LoadImage("incbin::gfx2/lumosine.png", -1);
  v.games = LoadImage("incbin::gfx2/games.png", -1);
  v.neon = LoadSound("incbin::sfx2/neon.wav", 0);
  v.canal3 = AllocChannel();
}

void IniciarReadyM(ReadyM& v) {
  v.start = LoadImage("incbin::gfx2/start.png", -1);
  v.ready = LoadImage("incbin::gfx2/ready.png", -1);
  v.glowm = LoadImage("incbin::gfx2/starts.png", -1);
  v.beep = LoadSound("incbin::sfx2/bonus3.wav", 0);
  v.canal1 = AllocChannel();
  v.canal2 = AllocChannel();
}

void IniciarTreloj(Treloj& v) {
  v.dospuntos = LoadImage("incbin::gfx2/puntos.png", -1);
  v.milise = MilliSecs() + 1000;
}

void IniciarTestelaBola(TestelaBola& v) {
  v.energiaesfera = LoadImage("incbin::gfx2/energiaesfera2.png", -1);
  v.pposx.assign(20, 0);
  v.pposy.assign(20, 0);
  v.ppesc.assign(20, 0.0f);
}

void IniciarImagenesQuillon(Quillon& g) {
  g.IplayerON = LoadImage("incbin::gfx/poneplayeron.png", -1);
  g.IplayerOFF = LoadImage("incbin::gfx/poneplayeroff.png", -1);
  g.IIplayerON = LoadImage("incbin::gfx/ptwoplayeron.png", -1);
  g.IIplayerOFF = LoadImage("incbin::gfx/ptwoplayeroff.png", -1);
  g.ExitOn = LoadImage("incbin::gfx/exiton.png", -1);
  g.ExitOff = LoadImage("incbin::gfx/exitoff.png", -1);
  g.M7Off = LoadImage("incbin::gfx/psieteoff.png", -1);
  g.M7On = LoadImage("incbin::gfx/psieteon.png", -1);
  g.M15Off = LoadImage("incbin::gfx/pquinceoff.png", -1);
  g.M15On = LoadImage("incbin::gfx/pquinceon.png", -1);
  g.M21Off = LoadImage("incbin::gfx/pveintiunooff.png", -1);
  g.M21On = LoadImage("incbin::gfx/pveintiunoon.png", -1);
  g.infoff = LoadImage("incbin::gfx/pinfinitooff.png", -1);
  g.infon = LoadImage("incbin::gfx/pinfinitoon.png", -1);
  g.backoff = LoadImage("incbin::gfx/back.png", -1);
  g.backon = LoadImage("incbin::gfx/backon.png", -1);
  g.winner = LoadImage("incbin::gfx2/youwinr.png", -1);
  g.seguirOn = LoadImage("incbin::gfx/continue.png", -1);
  g.seguirOff = LoadImage("incbin::gfx/continueoff.png", -1);
  g.ncampo = LoadImage("incbin::gfx2/campo.png", -1);
  g.gcampo = LoadImage("incbin::gfx2/glowcampo.png", -1);
  g.nraqueta1 = LoadImage("incbin::gfx2/raqueta1.png", -1);
  g.ggraqueta1 = LoadImage("incbin::gfx2/graqueta1.png", -1);
  g.nraqueta2 = LoadImage("incbin::gfx2/raqueta2.png", -1);
  g.ggraqueta2 = LoadImage("incbin::gfx2/graqueta2.png", -1);
  g.superpelota = LoadAnimImage("incbin::gfx2/superpelota.png", 25, 25, 0, 10, -1);
  g.gsuperpelota = LoadAnimImage("incbin::gfx2/gsuperpelota.png", 25, 25, 0, 10, -1);
  g.ledplayer1 = LoadImage("incbin::gfx2/ledplayer1.png", -1);
  g.ledplayer2 = LoadImage("incbin::gfx2/ledplayer2.png", -1);
  g.ledcomputer = LoadImage("incbin::gfx2/ledcomputer.png", -1);
  g.brantomex = LoadImage("incbin::gfx2/brantomex.png", -1);
  g.kivarlumosine = LoadImage("incbin::gfx2/kivarlumosinegames.png", -1);
}

}  // namespace

void IniciarVariables(Quillon& g) {
  // The platform sets itself up on first use; it needs no step of its own here.
  IniciarLogotitulo(g.logotitulo);
  IniciarPuntuacion(g.puntuacion);
  IniciarSonido(g.sonido);
  IniciarEstrellasM(g.estrellasM);
  IniciarTwaveF(g.twaveF);
  IniciarIntrogame(g.introgame);
  IniciarReadyM(g.readyM);
  IniciarTreloj(g.treloj);
  IniciarTestelaBola(g.testelaBola);
  // Mdireccion's flags, the game-state variables and the six object slots are constants.
  IniciarImagenesQuillon(g);
  // The only search for joysticks in a run: those attached now are the ones the game sees.
  JoyCount();
}

void Startup(Quillon& g) {
  RegistrarArchivos();
  IniciarVariables(g);
}

}  // namespace quillon
