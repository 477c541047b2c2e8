// sim: runs the real game headless from the start-up on, on the virtual 60 Hz clock, under an input
// script; prints the asked-for variables after every frame (one JSON object per line) and writes
// chosen frames as PNG.
//
//   sim [--script FILE] [--print NAME,NAME,...] [--frames N] [--png FRAME=PATH]... [--calls]
//       [--from FRAME] [--list] [--trace] [--no-render] [--hash FRAME]...
//   sim --compare FIRST SECOND
//
// --trace prints, instead of JSON, every frame's whole state, its draw calls and its sounds as
// plain text (the golden traces). --no-render skips the GPU work (draw calls are still recorded);
// --hash FRAME prints a 64-bit FNV-1a hash of that frame's pixels as a line "hash FRAME HEX".
// --compare reads two traces and names the frame and the fields where they first differ (exit
// status 1), or says nothing (status 0).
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
#include "platform/platform.h"
#include "platform/testing.h"
#include "support/runner.h"
#include "support/trace.h"

namespace {

using quillon::Quillon;
using quillon::testing::FrameRef;
using quillon::testing::Num;
using quillon::testing::Runner;
using quillon::testing::StateField;
using quillon::testing::Variables;
namespace pt = platform::testing;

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
  std::function<void(Runner&)> apply;
};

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
  std::vector<const StateField*> print;
  FrameRef stop{};  // n 0: none
  FrameRef from{false, 1};
  int joysticks = 0;
  bool calls = false;
  bool trace = false;
  bool render = true;
};

void ReadScript(const std::string& path, Options& o) {
  std::ifstream in(path);
  if (!in) Usage("cannot read script " + path);
  std::string line;
  int lineNo = 0;
  // Joysticks are attached when the run is set up; events look them up then.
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
      o.events.push_back({at, [code, down](Runner&) { pt::KeyEvent(code, down); }});
      if (what == "tap")
        o.events.push_back({{at.loop, at.n + 1}, [code](Runner&) { pt::KeyEvent(code, false); }});
    } else if (what == "button") {
      int joy = -1, button = -1;
      std::string dir;
      if (!(ls >> joy >> button >> dir) || joy < 0 || (dir != "down" && dir != "up"))
        Usage(where + "button wants JOY BUTTON down|up");
      const bool down = dir == "down";
      o.events.push_back({at, [joy, button, down](Runner& r) {
                            if (joy < r.Joysticks())
                              pt::SetJoystickButton(r.Joystick(joy), button, down);
                          }});
    } else if (what == "axis") {
      int joy = -1, axis = -1;
      float value = 0;
      if (!(ls >> joy >> axis >> value) || joy < 0) Usage(where + "axis wants JOY AXIS VALUE");
      o.events.push_back({at, [joy, axis, value](Runner& r) {
                            if (joy < r.Joysticks())
                              pt::SetJoystickAxis(r.Joystick(joy), axis, value);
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
  std::string printList;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(a + " wants a value");
      return argv[++i];
    };
    if (a == "--script") {
      ReadScript(value(), o);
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
      for (const StateField* f : Variables()) std::cout << f->name << "\n";
      return 0;
    } else if (a == "--compare") {
      const std::string first = value(), second = value();
      std::ifstream a1(first), a2(second);
      if (!a1 || !a2) Usage("cannot read " + (a1 ? second : first));
      const std::string diff = quillon::testing::FirstTraceDifference(a1, a2);
      if (!diff.empty()) std::cout << diff << "\n";
      return diff.empty() ? 0 : 1;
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
      for (const StateField* f : Variables())
        if (f->name == name) o.print.push_back(f), found = true;
      if (!found) Usage("unknown variable " + name + " (see --list)");
    }
  }

  pt::Config config;
  config.render = o.render;
  Runner run(config, o.joysticks);
  const Quillon& g = run.Game();
  std::size_t audioSeen = 0;
  std::string traceText;

  run.Observe([&](int frame) {
    const int loop = run.LoopOf(frame);
    if (o.trace) {
      if (run.Reached(o.from, frame)) {
        quillon::testing::TraceFrame(g, frame, loop, audioSeen, traceText);
        std::cout << traceText;
      }
    } else if (run.Reached(o.from, frame)) {
      std::string out = "{\"frame\":" + std::to_string(frame) + ",\"loop\":" + std::to_string(loop);
      for (const StateField* f : o.print) out += ",\"" + f->name + "\":" + f->read(g).Str();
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
      if (run.Is(at, frame)) std::cout << "hash " << frame << " " << quillon::testing::PixelHash() << "\n";
    for (const auto& [at, path] : o.pngs)
      if (run.Is(at, frame) && !pt::WriteFramePng(path))
        std::cerr << "sim: cannot write " << path << "\n";
  });
  for (const Event& e : o.events) run.SeenFrom(e.at, [&run, apply = e.apply] { apply(run); });
  if (o.stop.n) run.StopAt(o.stop);

  if (run.Run()) {
    if (o.trace)
      std::cout << "end ms " << platform::MilliSecs() << "\n";
    else
      std::cout << "{\"end\":true,\"ms\":" << platform::MilliSecs() << "}\n";
  }
  platform::Shutdown();
  std::cout.flush();
  return 0;
}
