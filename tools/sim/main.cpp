// sim: runs the real game headless from the start-up on, on the virtual 60 Hz clock, under an input
// script; prints the asked-for variables after every frame (one JSON object per line) and writes
// chosen frames as PNG.
//
//   sim [--script FILE] [--print NAME,NAME,...] [--frames N] [--png FRAME=PATH]... [--calls]
//       [--from FRAME] [--list] [--trace] [--no-render] [--hash FRAME]...
//
// --trace prints, instead of JSON, every frame's whole state, its draw calls and its sounds as
// plain text (the golden traces). --no-render skips the GPU work (draw calls are still recorded);
// --hash FRAME prints a 64-bit FNV-1a hash of that frame's pixels as a line "hash FRAME HEX".
//
// FRAME is an absolute frame number (1 = the first frame presented, the intro's included) or
// loop:K, the K-th pass of the main loop. Script lines, '#' starts a comment:
//
//   joysticks 2                 attach two virtual joysticks before the start-up (first line)
//   FRAME key  down|up NAME     NAME: escape space left up right down a q, or a key code
//   FRAME tap  NAME             down in FRAME, up in the frame after
//   FRAME button JOY BUTTON down|up
//   FRAME axis JOY AXIS VALUE   AXIS 0 = x, 1 = y; VALUE -1..1
//   FRAME stop                  end the run after FRAME
//
// An event at FRAME is seen by the game from that frame on: it is queued after the frame before
// it is presented. Frame 1 takes no input, and loop:1 takes none either (queue it during the
// intro, by absolute number). Without --frames or a stop line the run ends when the game ends.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/flow/Quillon.h"
#include "game/startup/startup.h"
#include "platform/platform.h"
#include "platform/testing.h"

namespace {

using quillon::Quillon;
namespace pt = platform::testing;

// A frame named absolutely or by main-loop pass.
struct FrameRef {
  bool loop = false;
  int n = 0;
};

bool ParseFrame(const std::string& s, FrameRef& out) {
  std::string num = s;
  out.loop = false;
  if (s.rfind("loop:", 0) == 0) {
    out.loop = true;
    num = s.substr(5);
  }
  char* end = nullptr;
  long v = std::strtol(num.c_str(), &end, 10);
  if (num.empty() || *end != '\0' || v < 1) return false;
  out.n = static_cast<int>(v);
  return true;
}

int KeyCode(const std::string& name) {
  static const std::map<std::string, int> names = {
      {"escape", platform::KEY_ESCAPE}, {"space", platform::KEY_SPACE},
      {"left", platform::KEY_LEFT},     {"up", platform::KEY_UP},
      {"right", platform::KEY_RIGHT},   {"down", platform::KEY_DOWN},
      {"a", platform::KEY_A},           {"q", platform::KEY_Q}};
  auto it = names.find(name);
  if (it != names.end()) return it->second;
  char* end = nullptr;
  long v = std::strtol(name.c_str(), &end, 10);
  return (name.empty() || *end != '\0') ? -1 : static_cast<int>(v);
}

struct Event {
  FrameRef at;  // seen from this frame on
  std::function<void()> apply;
};

// ---- Variables that --print can name.

std::string Num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}
std::string Num(int v) { return std::to_string(v); }

using Getter = std::function<std::string(const Quillon&)>;

template <class T, class F>
Getter Field(const std::unique_ptr<T> Quillon::*obj, F f) {
  return [obj, f](const Quillon& g) { return (g.*obj) ? Num(f(*(g.*obj))) : std::string("null"); };
}

const std::vector<std::pair<std::string, Getter>>& Variables() {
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
      {"Mimenu.opcion", Field(&Quillon::Mimenu, [](const quillon::Tmenu& m) { return m.opcion; })},
      {"Mimenu.pausa", Field(&Quillon::Mimenu, [](const quillon::Tmenu& m) { return m.pausa; })},
      {"Minivel.opcion", Field(&Quillon::Minivel, [](const quillon::Tminivel& m) { return m.opcion; })},
      {"Minivel.pausa", Field(&Quillon::Minivel, [](const quillon::Tminivel& m) { return m.pausa; })},
      {"continuar.opcion", Field(&Quillon::continuar, [](const quillon::Tpausar& m) { return m.opcion; })},
      {"continuar.pausa", Field(&Quillon::continuar, [](const quillon::Tpausar& m) { return m.pausa; })},
      {"pelota.bx", Field(&Quillon::pelota, [](const quillon::Tball& b) { return double(b.bx); })},
      {"pelota.by", Field(&Quillon::pelota, [](const quillon::Tball& b) { return double(b.by); })},
      {"pelota.sx", Field(&Quillon::pelota, [](const quillon::Tball& b) { return double(b.sx); })},
      {"pelota.sy", Field(&Quillon::pelota, [](const quillon::Tball& b) { return double(b.sy); })},
      {"pelota.azarx", Field(&Quillon::pelota, [](const quillon::Tball& b) { return double(b.azarx); })},
      {"pelota.azary", Field(&Quillon::pelota, [](const quillon::Tball& b) { return double(b.azary); })},
      {"pelota.incremento",
       Field(&Quillon::pelota, [](const quillon::Tball& b) { return double(b.incremento); })},
      {"pelota.ballframe", Field(&Quillon::pelota, [](const quillon::Tball& b) { return b.ballframe; })},
      {"raqueta1.x", Field(&Quillon::raqueta1, [](const quillon::TRaqueta1& r) { return double(r.x); })},
      {"raqueta1.y", Field(&Quillon::raqueta1, [](const quillon::TRaqueta1& r) { return double(r.y); })},
      {"raqueta2.x", Field(&Quillon::raqueta2, [](const quillon::TRaqueta2& r) { return double(r.x); })},
      {"raqueta2.y", Field(&Quillon::raqueta2, [](const quillon::TRaqueta2& r) { return double(r.y); })},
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


// ---- The golden trace: one block per frame, the whole state first, then what was drawn and heard.

std::string F(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", double(v));
  return buf;
}

std::string Name(const std::string& url) {
  const std::string prefix = "incbin::";
  return url.rfind(prefix, 0) == 0 ? url.substr(prefix.size()) : url;
}

std::string ImageRef(const platform::Image& img) {
  return img ? Name(platform::ImageName(img)) : std::string("-");
}

template <class T>
std::string Ints(const std::vector<T>& v) {
  std::string out;
  for (const auto& x : v) out += (out.empty() ? "" : ",") + std::to_string(x);
  return out.empty() ? "-" : out;
}
std::string Floats(const std::vector<float>& v) {
  std::string out;
  for (float x : v) out += (out.empty() ? "" : ",") + F(x);
  return out.empty() ? "-" : out;
}

void TraceFrame(const Quillon& g, int frame, int loop, std::size_t& audioSeen, std::string& out) {
  out.clear();
  out += "frame " + std::to_string(frame) + " loop " + std::to_string(loop) + " ms " +
         std::to_string(platform::MilliSecs()) + " rnd " + std::to_string(pt::RandomState()) +
         " steps " + std::to_string(pt::RandomSteps()) + "\n";
  out += " game " + std::to_string(g.seleccion) + " " + std::to_string(g.salir) + " " +
         std::to_string(g.Tantos) + " " + std::to_string(g.Nplayers) + " " +
         std::to_string(g.ScorePlayer1) + " " + std::to_string(g.ScorePlayer2) + " " +
         std::to_string(g.pausarjuego) + " " + std::to_string(g.abandono) + " " +
         std::to_string(g.empezar) + " " + std::to_string(g.lanzarReady) + "\n";
  const auto& in = g.introgame;
  out += " intro " + std::to_string(in.tiempokivar) + " " + std::to_string(in.tiempolumosine) +
         " " + std::to_string(in.tiempocumplido) + " " + std::to_string(in.tiempoentrada) + " " +
         F(in.intensidad) + " " + F(in.gintensidad) + " " + std::to_string(in.tiempogame) + " " +
         F(in.ggintensidad) + " " + std::to_string(in.posx) + " " + std::to_string(in.posgx) + "\n";
  if (g.Mimenu)
    out += " menus " + std::to_string(g.Mimenu->opcion) + " " + std::to_string(g.Mimenu->pausa) +
           " " + std::to_string(g.Minivel->opcion) + " " + std::to_string(g.Minivel->pausa) + " " +
           std::to_string(g.continuar->opcion) + " " + std::to_string(g.continuar->pausa) + "\n";
  if (g.raqueta1)
    out += " paddles " + F(g.raqueta1->x) + " " + F(g.raqueta1->y) + " " + F(g.raqueta2->x) +
           " " + F(g.raqueta2->y) + "\n";
  if (g.pelota) {
    const auto& b = *g.pelota;
    out += " ball " + F(b.bx) + " " + F(b.by) + " " + F(b.sx) + " " + F(b.sy) + " " +
           F(b.azarx) + " " + F(b.azary) + " " + F(b.incremento) + " " +
           std::to_string(b.ballframe) + " " + std::to_string(b.timeframe) + " " +
           std::to_string(b.dirframe) + "\n";
  }
  const auto& d = g.mdireccion;
  out += " direction " + std::to_string(d.horizontal) + " " + std::to_string(d.daleangulo) + " " +
         std::to_string(d.acambiar) + "\n";
  const auto& r = g.readyM;
  out += " ready " + std::to_string(r.MitiempoPausa) + " " + F(r.escala) + " " +
         std::to_string(r.tempor) + " " + std::to_string(r.ReadyEstado) + " " +
         std::to_string(r.CrearAviso) + " " + std::to_string(r.Mtime) + " " +
         ImageRef(r.ImagenEfecto) + " " + std::to_string(r.ReadyRender) + "\n";
  const auto& c = g.treloj;
  out += " clock " + std::to_string(c.milise) + " " + std::to_string(c.horas) + " " +
         std::to_string(c.minutos) + " " + std::to_string(c.segundos) + "\n";
  const auto& t = g.testelaBola;
  out += " trail " + Ints(t.pposx) + " " + Ints(t.pposy) + " " + Floats(t.ppesc) + "\n";
  const auto& w = g.twaveF;
  out += " waves " + std::to_string(w.ondatiempo) + " " + std::to_string(w.ondatiempo2) + " " +
         std::to_string(w.lanzando) + " " + F(w.PelotazoX) + " " + F(w.PelotazoY) + " " +
         F(w.PelotazoC);
  if (w.ListaO)
    for (const auto& o : *w.ListaO)
      out += " [" + F(o->x) + " " + F(o->y) + " " + std::to_string(o->frame) + " " +
             ImageRef(o->imagen) + " " + ImageRef(o->glow) + "]";
  out += "\n";
  const auto& s = g.estrellasM;
  out += " stars " + std::string(s.listaestrellas ? std::to_string(s.listaestrellas->Count()) : "-") +
         " " + std::string(s.listaestrellas2 ? std::to_string(s.listaestrellas2->Count()) : "-") +
         "\n";
  for (const auto& call : pt::LastFrameDrawCalls())
    out += " draw " + Name(call.image) + " " + std::to_string(call.frame) + " " + F(call.x) + " " +
           F(call.y) + " " + F(call.handleX) + " " + F(call.handleY) + " " + F(call.scaleX) + " " +
           F(call.scaleY) + " " + std::to_string(call.blend) + " " + F(call.alpha) + "\n";
  const auto& log = pt::AudioLog();
  for (; audioSeen < log.size(); ++audioSeen) {
    const auto& e = log[audioSeen];
    out += " sound " + e.what + " " + (e.sound.empty() ? "-" : Name(e.sound)) + " " +
           std::to_string(e.channel) + " " + std::to_string(e.allocated) + " " +
           std::to_string(e.ms) + "\n";
  }
}

// 64-bit FNV-1a of a frame's pixels.
std::string PixelHash() {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint8_t b : pt::ReadPixels()) h = (h ^ b) * 1099511628211ull;
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

[[noreturn]] void Usage(const std::string& why) {
  std::cerr << "sim: " << why << "\n"
            << "usage: sim [--script FILE] [--print NAME,...] [--frames N] [--png FRAME=PATH]..."
               " [--calls] [--from FRAME] [--list]\n";
  std::exit(2);
}

struct Options {
  std::vector<Event> events;
  std::vector<std::pair<FrameRef, std::string>> pngs;
  std::vector<FrameRef> hashes;
  std::vector<std::pair<std::string, Getter>> print;
  FrameRef stop{};  // n 0: none
  FrameRef from{false, 1};
  int joysticks = 0;
  bool calls = false;
  bool trace = false;
  bool render = true;
};

void ReadScript(const std::string& path, Options& o, std::vector<int>& joyIndex) {
  std::ifstream in(path);
  if (!in) Usage("cannot read script " + path);
  std::string line;
  int lineNo = 0;
  // Joystick handles are only known once attached; events look them up at run time.
  while (std::getline(in, line)) {
    ++lineNo;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream ls(line);
    std::string first;
    if (!(ls >> first)) continue;
    const std::string where = path + ":" + std::to_string(lineNo) + ": ";
    if (first == "joysticks") {
      if (!(ls >> o.joysticks) || o.joysticks < 0) Usage(where + "joysticks wants a count");
      continue;
    }
    FrameRef at;
    if (!ParseFrame(first, at)) Usage(where + "bad frame '" + first + "'");
    std::string what;
    ls >> what;
    if (what == "key" || what == "tap") {
      std::string dir = "down", name;
      if (what == "key") ls >> dir;
      ls >> name;
      const int code = KeyCode(name);
      if (code < 0 || (dir != "down" && dir != "up")) Usage(where + "key wants down|up and a key");
      const bool down = dir == "down";
      o.events.push_back({at, [code, down] { pt::KeyEvent(code, down); }});
      if (what == "tap")
        o.events.push_back({{at.loop, at.n + 1}, [code] { pt::KeyEvent(code, false); }});
    } else if (what == "button") {
      int joy = -1, button = -1;
      std::string dir;
      if (!(ls >> joy >> button >> dir) || joy < 0 || (dir != "down" && dir != "up"))
        Usage(where + "button wants JOY BUTTON down|up");
      const bool down = dir == "down";
      o.events.push_back({at, [&joyIndex, joy, button, down] {
                            if (joy < static_cast<int>(joyIndex.size()))
                              pt::SetJoystickButton(joyIndex[joy], button, down);
                          }});
    } else if (what == "axis") {
      int joy = -1, axis = -1;
      float value = 0;
      if (!(ls >> joy >> axis >> value) || joy < 0) Usage(where + "axis wants JOY AXIS VALUE");
      o.events.push_back({at, [&joyIndex, joy, axis, value] {
                            if (joy < static_cast<int>(joyIndex.size()))
                              pt::SetJoystickAxis(joyIndex[joy], axis, value);
                          }});
    } else if (what == "stop") {
      o.stop = at;
    } else {
      Usage(where + "unknown action '" + what + "'");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::vector<int> joyIndex;
  std::string printList;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(a + " wants a value");
      return argv[++i];
    };
    if (a == "--script") {
      ReadScript(value(), o, joyIndex);
    } else if (a == "--print") {
      printList = value();
    } else if (a == "--frames") {
      if (!ParseFrame(value(), o.stop)) Usage("bad --frames");
    } else if (a == "--from") {
      if (!ParseFrame(value(), o.from)) Usage("bad --from");
    } else if (a == "--png") {
      const std::string v = value();
      const auto eq = v.find('=');
      FrameRef at;
      if (eq == std::string::npos || !ParseFrame(v.substr(0, eq), at)) Usage("bad --png " + v);
      o.pngs.push_back({at, v.substr(eq + 1)});
    } else if (a == "--calls") {
      o.calls = true;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--no-render") {
      o.render = false;
    } else if (a == "--hash") {
      FrameRef at;
      if (!ParseFrame(value(), at)) Usage("bad --hash");
      o.hashes.push_back(at);
    } else if (a == "--list") {
      for (const auto& [name, get] : Variables()) std::cout << name << "\n";
      return 0;
    } else {
      Usage("unknown argument " + a);
    }
  }
  if (printList.empty()) {
    o.print = Variables();
  } else {
    std::istringstream ps(printList);
    std::string name;
    while (std::getline(ps, name, ',')) {
      bool found = false;
      for (const auto& v : Variables())
        if (v.first == name) o.print.push_back(v), found = true;
      if (!found) Usage("unknown variable " + name + " (see --list)");
    }
  }

  pt::Config config;
  config.render = o.render;
  pt::Reset(config);
  for (int j = 0; j < o.joysticks; ++j) joyIndex.push_back(pt::AttachVirtualJoystick());
  auto g = std::make_unique<Quillon>();
  int loopStart = 0;
  std::size_t audioSeen = 0;
  std::string traceText;
  auto matches = [&](const FrameRef& r, int frame) {
    return r.loop ? (loopStart && frame - loopStart + 1 == r.n) : frame == r.n;
  };
  auto reached = [&](const FrameRef& r, int frame) {
    return r.loop ? (loopStart && frame - loopStart + 1 >= r.n) : frame >= r.n;
  };

  pt::SetFrameHook([&](int frame) {
    if (!loopStart && g->Mimenu) loopStart = frame;  // the objects exist from the first pass
    const int loop = loopStart ? frame - loopStart + 1 : 0;
    if (o.trace) {
      if (reached(o.from, frame)) {
        TraceFrame(*g, frame, loop, audioSeen, traceText);
        std::cout << traceText;
      }
    } else if (reached(o.from, frame)) {
      std::string out = "{\"frame\":" + std::to_string(frame) + ",\"loop\":" + std::to_string(loop);
      for (const auto& [name, get] : o.print) out += ",\"" + name + "\":" + get(*g);
      if (o.calls) {
        out += ",\"calls\":[";
        bool firstCall = true;
        for (const auto& c : pt::LastFrameDrawCalls()) {
          if (!firstCall) out += ",";
          firstCall = false;
          out += "{\"image\":\"" + Escape(c.image) + "\",\"cell\":" + Num(c.frame) +
                 ",\"x\":" + Num(double(c.x)) + ",\"y\":" + Num(double(c.y)) +
                 ",\"sx\":" + Num(double(c.scaleX)) + ",\"sy\":" + Num(double(c.scaleY)) +
                 ",\"blend\":" + Num(c.blend) + ",\"alpha\":" + Num(double(c.alpha)) + "}";
        }
        out += "]";
      }
      std::cout << out << "}\n";
    }
    for (const auto& at : o.hashes)
      if (matches(at, frame)) std::cout << "hash " << frame << " " << PixelHash() << "\n";
    for (const auto& [at, path] : o.pngs)
      if (matches(at, frame) && !pt::WriteFramePng(path))
        std::cerr << "sim: cannot write " << path << "\n";
    // Events for the next frame are queued now, so that the Flip of this frame pumps them.
    for (const auto& e : o.events)
      if (matches({e.at.loop, e.at.n - 1}, frame)) e.apply();
    if (o.stop.n && reached(o.stop, frame)) throw pt::StopRun{};
  });

  try {
    quillon::Startup(*g);
    quillon::MainProgram(*g);
    if (o.trace)
      std::cout << "end ms " << platform::MilliSecs() << "\n";
    else
      std::cout << "{\"end\":true,\"ms\":" << platform::MilliSecs() << "}\n";
  } catch (const pt::StopRun&) {
  }
  pt::SetFrameHook(nullptr);
  platform::Shutdown();
  std::cout.flush();
  return 0;
}
