#pragma once
// Runs the whole game headless, from the start-up on, on the virtual 60 Hz clock: the one runner
// under tools/sim and the scenario tests' GameHarness. It owns the game, installs the platform's
// frame hook and, in every frame's hook, runs the observers, then the scripts in the order they were
// added, then the stop tests.
//
// Frame numbers: frame n is the n-th frame presented since the run began (the intro's frames
// included). The code that draws frame n runs between Flip n-1 and Flip n; input queued from the
// hook of frame n is pumped by Flip n and seen from frame n+1 on. Loop frame k is the k-th pass of
// the main loop (1 = the first main-menu frame, the first with the six objects).
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/flow/Quillon.h"
#include "game/startup/startup.h"
#include "platform/platform.h"
#include "platform/testing.h"

namespace quillon::testing {

// A frame named absolutely or by main-loop pass.
struct FrameRef {
  bool loop = false;
  int n = 0;
};

class Runner {
 public:
  using FrameFn = std::function<void(int frame)>;

  // Resets the platform and attaches `joysticks` virtual joysticks, so the start-up's JoyCount
  // finds them.
  explicit Runner(const platform::testing::Config& config = {}, int joysticks = 0) {
    platform::testing::Reset(config);
    for (int i = 0; i < joysticks; ++i) joys_.push_back(platform::testing::AttachVirtualJoystick());
    g_ = std::make_unique<Quillon>();
  }
  ~Runner() { platform::testing::SetFrameHook(nullptr); }
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  Quillon& game() { return *g_; }
  const Quillon& game() const { return *g_; }
  // SDL device index of the i-th attached virtual joystick.
  int joystick(int i) const { return joys_.at(i); }
  int joysticks() const { return static_cast<int>(joys_.size()); }

  // Observers see each frame first (snapshots, traces); scripts then act on it.
  void Observe(FrameFn fn) { observers_.push_back(std::move(fn)); }
  // A script may add more scripts; they run from the same hook on.
  void OnFrame(FrameFn fn) { scripts_.push_back(std::move(fn)); }
  // fn runs in the hook of the frame before `at`, so what it queues is seen from `at` on.
  void SeenFrom(FrameRef at, std::function<void()> fn) {
    OnFrame([this, at, fn = std::move(fn)](int frame) {
      if (Is({at.loop, at.n - 1}, frame)) fn();
    });
  }
  void StopWhen(std::function<bool(int frame)> pred) { stops_.push_back(std::move(pred)); }

  // Startup, then MainProgram under the frame hook. Answers true when MainProgram returned by
  // itself, false when a stop test ended the run.
  bool Run() {
    platform::testing::SetFrameHook([this](int frame) { Hook(frame); });
    bool ended = false;
    try {
      Startup(*g_);
      MainProgram(*g_);
      ended = true;
      endMs_ = platform::MilliSecs();
    } catch (const platform::testing::StopRun&) {
    }
    platform::testing::SetFrameHook(nullptr);
    return ended;
  }

  // Absolute number of the first main-loop frame, 0 if the run never reached it.
  int LoopStart() const { return loopStart_; }
  // Main-loop pass of absolute frame n (0 for the intro's frames).
  int LoopOf(int n) const { return loopStart_ && n >= loopStart_ ? n - loopStart_ + 1 : 0; }
  int AbsOfLoop(int k) const { return loopStart_ + k - 1; }
  // MilliSecs() when MainProgram returned (after its exit wait).
  int EndMs() const { return endMs_; }
  // `frame` is the frame `r` names (loop frames from 1: loop 0 is no frame).
  bool Is(FrameRef r, int frame) const {
    return r.loop ? (r.n >= 1 && LoopOf(frame) == r.n) : frame == r.n;
  }
  // `frame` is the frame `r` names or a later one.
  bool Reached(FrameRef r, int frame) const {
    return r.loop ? (r.n >= 1 && LoopOf(frame) >= r.n) : frame >= r.n;
  }

 private:
  void Hook(int frame) {
    if (!loopStart_ && g_->Mimenu) loopStart_ = frame;  // the objects exist from the first pass
    for (const FrameFn& fn : observers_) fn(frame);
    // Walk by index, on a copy of each: a script may add scripts.
    for (std::size_t i = 0; i < scripts_.size(); ++i) {
      FrameFn fn = scripts_[i];
      fn(frame);
    }
    for (const auto& stop : stops_)
      if (stop(frame)) throw platform::testing::StopRun{};
  }

  std::unique_ptr<Quillon> g_;
  std::vector<int> joys_;
  std::vector<FrameFn> observers_;
  std::vector<FrameFn> scripts_;
  std::vector<std::function<bool(int)>> stops_;
  int loopStart_ = 0;
  int endMs_ = 0;
};

// ---- The variables a run can be asked for by name (sim --print), each as its printed value.

inline std::string Num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}
inline std::string Num(int v) { return std::to_string(v); }

using Getter = std::function<std::string(const Quillon&)>;

template <class T, class F>
Getter Field(const std::unique_ptr<T> Quillon::*obj, F f) {
  return [obj, f](const Quillon& g) { return (g.*obj) ? Num(f(*(g.*obj))) : std::string("null"); };
}

inline const std::vector<std::pair<std::string, Getter>>& Variables() {
  namespace pt = platform::testing;
  static const std::vector<std::pair<std::string, Getter>> vars = {
      {"ms", [](const Quillon&) { return Num(platform::MilliSecs()); }},
      {"seleccion", [](const Quillon& g) { return Num(g.seleccion); }},
      {"salir", [](const Quillon& g) { return Num(g.salir); }},
      {"Tantos", [](const Quillon& g) { return Num(g.Tantos); }},
      {"Nplayers", [](const Quillon& g) { return Num(g.Nplayers); }},
      {"ScorePlayer1", [](const Quillon& g) { return Num(g.ScorePlayer1); }},
      {"ScorePlayer2", [](const Quillon& g) { return Num(g.ScorePlayer2); }},
      {"pausarjuego", [](const Quillon& g) { return Num(g.pausarjuego); }},
      {"abandono", [](const Quillon& g) { return Num(g.abandono); }},
      {"empezar", [](const Quillon& g) { return Num(g.empezar); }},
      {"lanzarReady", [](const Quillon& g) { return Num(g.lanzarReady); }},
      {"Mimenu.opcion", Field(&Quillon::Mimenu, [](const Tmenu& m) { return m.opcion; })},
      {"Mimenu.pausa", Field(&Quillon::Mimenu, [](const Tmenu& m) { return m.pausa; })},
      {"Minivel.opcion", Field(&Quillon::Minivel, [](const Tminivel& m) { return m.opcion; })},
      {"Minivel.pausa", Field(&Quillon::Minivel, [](const Tminivel& m) { return m.pausa; })},
      {"continuar.opcion", Field(&Quillon::continuar, [](const Tpausar& m) { return m.opcion; })},
      {"continuar.pausa", Field(&Quillon::continuar, [](const Tpausar& m) { return m.pausa; })},
      {"pelota.bx", Field(&Quillon::pelota, [](const Tball& b) { return double(b.bx); })},
      {"pelota.by", Field(&Quillon::pelota, [](const Tball& b) { return double(b.by); })},
      {"pelota.sx", Field(&Quillon::pelota, [](const Tball& b) { return double(b.sx); })},
      {"pelota.sy", Field(&Quillon::pelota, [](const Tball& b) { return double(b.sy); })},
      {"pelota.azarx", Field(&Quillon::pelota, [](const Tball& b) { return double(b.azarx); })},
      {"pelota.azary", Field(&Quillon::pelota, [](const Tball& b) { return double(b.azary); })},
      {"pelota.incremento", Field(&Quillon::pelota, [](const Tball& b) { return double(b.incremento); })},
      {"pelota.ballframe", Field(&Quillon::pelota, [](const Tball& b) { return b.ballframe; })},
      {"raqueta1.x", Field(&Quillon::raqueta1, [](const TRaqueta1& r) { return double(r.x); })},
      {"raqueta1.y", Field(&Quillon::raqueta1, [](const TRaqueta1& r) { return double(r.y); })},
      {"raqueta2.x", Field(&Quillon::raqueta2, [](const TRaqueta2& r) { return double(r.x); })},
      {"raqueta2.y", Field(&Quillon::raqueta2, [](const TRaqueta2& r) { return double(r.y); })},
      {"ReadyEstado", [](const Quillon& g) { return Num(g.readyM.ReadyEstado); }},
      {"ReadyRender", [](const Quillon& g) { return Num(g.readyM.ReadyRender); }},
      {"escala", [](const Quillon& g) { return Num(double(g.readyM.escala)); }},
      {"horas", [](const Quillon& g) { return Num(g.treloj.horas); }},
      {"minutos", [](const Quillon& g) { return Num(g.treloj.minutos); }},
      {"segundos", [](const Quillon& g) { return Num(g.treloj.segundos); }},
      {"horizontal", [](const Quillon& g) { return Num(g.mdireccion.horizontal); }},
      {"daleangulo", [](const Quillon& g) { return Num(g.mdireccion.daleangulo); }},
      {"acambiar", [](const Quillon& g) { return Num(g.mdireccion.acambiar); }},
      {"lanzando", [](const Quillon& g) { return Num(g.twaveF.lanzando); }},
      {"ondas", [](const Quillon& g) {
         return g.twaveF.ListaO ? Num(g.twaveF.ListaO->Count()) : std::string("null");
       }},
      {"rndstate", [](const Quillon&) { return Num(pt::RandomState()); }},
  };
  return vars;
}

}  // namespace quillon::testing
