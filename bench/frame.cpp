// A busy match frame: five live waves, a full trail, both star layers, the READY card and the
// clock, drawn by the real main loop. The game is steered into the match by key presses, then
// held in that state between frames (after each Flip, outside what is timed).
#include <SDL.h>

#include <climits>
#include <cstdio>
#include <map>
#include <memory>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "bench/bench.h"
#include "bench/busy.h"
#include "game/flow/Quillon.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "support/runner.h"

namespace bench {
namespace {

namespace pt = platform::testing;
using quillon::Quillon;

constexpr int kWaves = 5;

}  // namespace

// Each wave shows a different cell, and the cells move on every frame, so every cell's texture is
// made during the warm-up.
void HoldBusy(Quillon& g, int k, const std::string& without) {
  g.empezar = 1;
  g.pausarjuego = 0;
  g.ScorePlayer1 = 3;  // never the target, so the match goes on
  g.ScorePlayer2 = 5;
  quillon::ReadyM& r = g.readyM;
  r.ReadyRender = without == "card" ? 0 : 1;
  r.ReadyEstado = quillon::ReadyEstadoMantenerReady;
  r.ImagenEfecto = r.ready;
  r.escala = 1;
  r.CrearAviso = 1;
  r.Mtime = platform::MilliSecs() + 1000000;
  quillon::TwaveF& w = g.twaveF;
  static const float kAt[kWaves][2] = {{40, 240}, {600, 240}, {320, 30}, {320, 450}, {180, 120}};
  static const int kColour[kWaves] = {quillon::ColorOndaRoja, quillon::ColorOndaMorada,
                                      quillon::ColorOndaAzul, quillon::ColorOndaRoja,
                                      quillon::ColorOndaAzul};
  platform::ClearList(w.ListaO);
  for (int i = 0; i < (without == "waves" ? 0 : kWaves); ++i) {
    quillon::CrearOndaExpansiva(w, kAt[i][0], kAt[i][1], kColour[i]);
    w.ListaO->Last()->frame = (5 * i + k) % 25;
  }
  // No burst of the ball's own: the count stays at five.
  w.lanzando = 0;
  w.ondatiempo2 = 0;
  w.ondatiempo = platform::MilliSecs() + 1000000;
}

void SteerToMatch(Quillon& g, int frame, bool& down) {
  if (down) {
    pt::KeyEvent(platform::KEY_SPACE, false);
    down = false;
    return;
  }
  const bool inIntro = !g.Mimenu;
  if ((inIntro && frame == 1) ||
      (!inIntro && (g.seleccion == quillon::SeleccionMenuPrincipal ||
                    g.seleccion == quillon::SeleccionMenuNivel))) {
    pt::KeyEvent(platform::KEY_SPACE, true);
    down = true;
  }
}

namespace {

using GlFinish = void (*)();
using GlGetString = const unsigned char* (*)(unsigned);

struct Samples {
  std::vector<double> gameWall, gameCpu, frameWall, frameCpu, flipWall;
  std::map<std::string, int> calls;  // draw calls of one busy frame, by kind
  int callsTotal = 0;
  std::string renderer;
  bool ok = false;
};

std::string Kind(const std::string& image) {
  static const std::map<std::string, std::string> kinds = {
      {"incbin::gfx/star1.png", "stars"},
      {"incbin::gfx2/energiaesfera2.png", "trail"},
      {"incbin::gfx2/ondaazul.png", "waves"},
      {"incbin::gfx2/ondaroja.png", "waves"},
      {"incbin::gfx2/ondamorada.png", "waves"},
      {"incbin::gfx2/gondaazul.png", "waves"},
      {"incbin::gfx2/gondaroja.png", "waves"},
      {"incbin::gfx2/gondamorada.png", "waves"},
      {"incbin::gfx2/linea.png", "waves"},
      {"incbin::gfx2/ready.png", "card"},
      {"incbin::gfx2/starts.png", "card"},
      {"incbin::gfx2/puntos.png", "clock"},
  };
  auto it = kinds.find(image);
  return it == kinds.end() ? "other" : it->second;
}

// Runs the game to the match and times `frames` busy frames after `warmup` of them.
Samples Run(int warmup, int frames, bool finish, bool record, const std::string& without) {
  Samples out;
  pt::Config config;
  config.clock = pt::Clock::Virtual;  // no pacing: each frame runs flat out
  config.video = pt::Video::Offscreen;
  config.audio = pt::Audio::Null;
  config.recordDrawCalls = record;
  auto run = std::make_unique<quillon::testing::Runner>(config);
  Quillon* g = &run->Game();

  bool spaceDown = false;
  bool done = false;  // the probe may not throw: the next frame's hook ends the run
  run->StopWhen([&](int) { return done; });
  run->OnFrame([&](int frame) {
    if (!done && g->seleccion != quillon::SeleccionJuego) SteerToMatch(*g, frame, spaceDown);
  });

  GlFinish glFinish = nullptr;
  int k = -1;  // busy frames begun
  std::int64_t startWall = 0, startThread = 0, startProcess = 0;
  std::int64_t gameWall = 0, gameThread = 0;
  Probes& p = P();
  // Under valgrind --tool=callgrind --collect-atstart=no, only the game's code of the timed
  // frames is collected.
  p.beforeFlip = [&] {
    gameWall = WallNs();
    gameThread = ThreadCpuNs();
    if (k >= warmup && !record) CALLGRIND_TOGGLE_COLLECT;
  };
  p.afterFlip = [&] {
    if (done) return;
    if (k < 0) {
      // The first match frame has run its set-up (READY armed, the flags cleared): take over.
      if (g->seleccion != quillon::SeleccionJuego || g->lanzarReady != 0) return;
      glFinish = reinterpret_cast<GlFinish>(SDL_GL_GetProcAddress("glFinish"));
      auto getString = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
      if (getString) {
        const unsigned char* s = getString(0x1F01);  // GL_RENDERER
        out.renderer = s ? reinterpret_cast<const char*>(s) : "";
      }
      g->treloj.horas = 1;
      g->treloj.minutos = 23;
      g->treloj.segundos = 45;
    } else {
      if (finish && glFinish) glFinish();
      const std::int64_t endWall = WallNs(), endProcess = ProcessCpuNs();
      if (k >= warmup) {
        out.gameWall.push_back(Ms(gameWall - startWall));
        out.gameCpu.push_back(Ms(gameThread - startThread));
        out.frameWall.push_back(Ms(endWall - startWall));
        out.frameCpu.push_back(Ms(endProcess - startProcess));
        out.flipWall.push_back(Ms(endWall - gameWall));
      }
      if (record && k == warmup) {
        for (const pt::DrawCall& c : pt::LastFrameDrawCalls()) out.calls[Kind(c.image)]++;
        out.callsTotal = static_cast<int>(pt::LastFrameDrawCalls().size());
      }
      if (k + 1 >= warmup + frames) {
        done = true;
        return;
      }
    }
    ++k;
    HoldBusy(*g, k, without);
    startWall = WallNs();
    startThread = ThreadCpuNs();
    startProcess = ProcessCpuNs();
    if (k >= warmup && !record) CALLGRIND_TOGGLE_COLLECT;
  };

  out.ok = !run->Run();  // the main program returns only if the steering failed
  p.beforeFlip = nullptr;
  p.afterFlip = nullptr;
  platform::Shutdown();
  run.reset();
  pt::Reset({});
  return out;
}

void PrintStat(const std::string& label, const std::vector<double>& v, double budget,
               double target, bool* met, const std::string& targetText) {
  const double median = Median(v);
  char fig[64];
  std::snprintf(fig, sizeof fig, "%.3f ms", median);
  char extra[64];
  std::snprintf(extra, sizeof extra, "   p95 %.3f, mean %.3f", Percentile(v, 95), Mean(v));
  Line(label, fig, Ratio(median, budget, "16.7 ms", target, met, targetText) + extra);
}

}  // namespace

int FrameBench(const Options& o) {
  constexpr double kBudget = 1000.0 / 60;
  // A short recorded run first, to show what the busy frame draws (the record costs time, so the
  // timed run goes without it).
  const Samples look = Run(30, 1, false, true, o.without);
  const Samples s = Run(o.warmupFrames, o.frames, o.finish, false, o.without);
  Heading("Busy match frame: median of " + std::to_string(s.frameWall.size()) + " frames after " +
          std::to_string(o.warmupFrames) + " of warm-up; GL renderer \"" + s.renderer + "\"");
  if (!look.ok || !s.ok || s.frameWall.empty()) {
    std::printf("  the run did not reach the match\n");
    return 1;
  }
  auto count = [&](const char* kind) {
    auto it = look.calls.find(kind);
    return it == look.calls.end() ? 0 : it->second;
  };
  std::printf("  %d draw calls: %d stars, %d trail nodes, %d of %d waves, %d of the READY card, "
              "%d clock colons, %d others\n",
              look.callsTotal, count("stars"), count("trail"), count("waves"), kWaves,
              count("card"), count("clock"), count("other"));
  const bool shapeOk = count("stars") == 202 && count("trail") == 20 &&
                       count("waves") == 4 * kWaves && count("card") == 3;
  if (!o.without.empty()) std::printf("  without the %s, to see its share\n", o.without.c_str());
  if (!shapeOk) std::printf("  NOT the busy frame asked for: the figures below do not count\n");
  bool gameMet = false, frameMet = false, cpuMet = false;
  PrintStat("game update + draw calls, CPU (main thread)", s.gameCpu, kBudget, 0.5 / kBudget,
            &gameMet, "0.5 ms");
  PrintStat("game update + draw calls, wall", s.gameWall, kBudget, 0.5 / kBudget, nullptr, "0.5 ms");
  PrintStat(std::string("whole frame incl. presentation, wall") + (o.finish ? " (glFinish)" : ""),
            s.frameWall, kBudget, 0.5, &frameMet, "half");
  PrintStat("whole frame, CPU of every thread", s.frameCpu, kBudget, 0.5, &cpuMet, "half");
  // The floor: six full-screen blended quads, the busy frame's six full-screen layers, drawn by
  // SDL2 alone on the same renderer path.
  const ChildResult floor = RunFloor({"quads", "6", std::to_string(o.frames)});
  if (floor.ok) {
    const double floorCpu = Value(floor, "frame_cpu_ms");
    Line("  floor: six full-screen blended quads, CPU of every thread", Fmt("%.3f ms", floorCpu),
         "bench_floor quads 6, wall " + Fmt("%.3f ms", Value(floor, "frame_wall_ms")));
    Line("whole frame CPU against the six-quad floor", Fmt("%.3f ms", Median(s.frameCpu)),
         Ratio(Median(s.frameCpu), floorCpu, "floor", 0.75));
  } else {
    std::printf("  the floor program failed (status %d)\n%s", floor.status, floor.other.c_str());
  }
  PrintStat("  of which Flip (present, events), wall", s.flipWall, kBudget, 1.0, nullptr, "the budget");
  return shapeOk ? 0 : 1;
}

}  // namespace bench
