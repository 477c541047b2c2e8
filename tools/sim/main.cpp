// sim: runs the real game headless from the start-up on, on the virtual 60 Hz clock, under an input
// script; prints the asked-for variables after every frame (one JSON object per line) or the whole
// trace, hashes or writes chosen frames as PNG; and compares two traces.
//
// The options and the script's lines are kUsage below, which sim --help prints.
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

// Printed to standard error by Usage on every bad argument, and to standard output by --help ahead
// of kUsage.
constexpr const char* kSynopsis =
    R"(usage: sim [--script FILE] [--print NAME,...] [--calls] [--from FRAME] [--frames FRAME]
           [--cap FRAME] [--png FRAME=PATH]... [--hash FRAME]... [--trace] [--no-render]
       sim --list
       sim --compare A B
       sim --help
)";

// Printed only by --help. It describes the option and script parsing below, so a change to either
// should be made to both.
constexpr const char* kUsage = R"(
Runs the game headless from the start-up on, on the virtual 60 Hz clock, under an input script,
and prints one JSON object per frame with the variables asked for.

  --script FILE     the input script (its lines below); without one, no input
  --print NAME,...  the variables each JSON line carries; all of them without it
  --calls           adds the frame's draw calls to each JSON line
  --from FRAME      prints from that frame on (JSON lines or trace)
  --frames FRAME    ends the run after that frame, as a stop line does
  --cap FRAME       ends the run after that frame if neither the game, --frames nor a stop line
                    has ended it: what was printed stands, "sim: the run did not end by itself
                    within N frames" goes to standard error and the exit status is 3; a run that
                    ends before it is not changed by it
  --png FRAME=PATH  writes that frame's pixels as PNG
  --hash FRAME      prints "hash FRAME HEX", a 64-bit FNV-1a hash of that frame's pixels
  --trace           prints, in place of JSON, every frame's whole state, draw calls and sounds as
                    text (the golden traces), and "end ms N" after it when the game ended by itself
  --no-render       no GPU work: draw calls are still recorded, no pixels (no --png or --hash)
  --list            names the variables --print takes
  --compare A B     names the frame and the fields where traces A and B first differ, then every
                    field that differs with its first frame and in how many frames, and the
                    frames only one of them has; status 1 when they differ, 0 when not
  --help, -h        this text

The run ends when the game ends, or after the first frame that --frames or a stop line names.
A bad argument or script line ends the sim with status 2.

FRAME is an absolute frame number (1 = the first frame presented, the intro's included) or
loop:K, the K-th pass of the main loop. Script lines, '#' starts a comment:

  joysticks N                 attach N virtual joysticks before the start-up
  FRAME key  down|up NAME     NAME: escape space left up right down a q, or a key code
  FRAME tap  NAME             down in FRAME, up in the frame after
  FRAME button JOY BUTTON down|up
  FRAME axis JOY AXIS VALUE   AXIS 0 = x, 1 = y; VALUE -1..1
  FRAME stop                  end the run after FRAME

An event at FRAME is seen by the game from that frame on: it is queued after the frame before it
is presented. Frame 1 takes no input, and loop:1 takes none either (queue it during the intro, by
absolute number). Events for a joystick that is not attached do nothing.
)";

// A run the cap ended.
constexpr int kCappedStatus = 3;

using quillon::Quillon;
using quillon::testing::CompareTraces;
using quillon::testing::DifferenceSummary;
using quillon::testing::FrameRef;
using quillon::testing::Num;
using quillon::testing::Runner;
using quillon::testing::StateField;
using quillon::testing::Variables;
namespace pt = platform::testing;

// Accepts "N" or "loop:N" with N a decimal integer of at least 1. For example, "loop:3" gives loop
// true and n 3, while "0", "loop:", "-2" and "12x" all return false. On failure out.n keeps its
// old value, but out.loop may already have been set.
bool ParseFrame(const std::string& s, FrameRef& out) {
  std::string num = s;
  out.loop = false;
  // rfind starting at position 0 only matches at the very start, so this tests for the "loop:"
  // prefix.
  if (s.rfind("loop:", 0) == 0) {
    out.loop = true;
    num = s.substr(5);
  }
  char* end = nullptr;
  // The end pointer rejects trailing characters, and an empty string is rejected separately
  // because strtol would leave end at its start and return 0.
  long v = std::strtol(num.c_str(), &end, 10);
  if (num.empty() || *end != '\0' || v < 1) return false;
  out.n = static_cast<int>(v);
  return true;
}

// Named keys are looked up first, then a bare decimal key code. Anything else gives -1. For
// example, "space" gives KEY_SPACE, "32" gives 32 and "x" gives -1. A negative number comes back
// as itself, and ReadScript's code < 0 test rejects it.
int KeyCode(const std::string& name) {
  // Built once, on the first call.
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

// ReadScript builds these in script order and main hands each one to run.SeenFrom. The action
// receives the runner so that joystick events can look up attached joysticks when they fire.
struct Event {
  FrameRef at;  // seen from this frame on
  std::function<void(Runner&)> apply;
};

// Puts a backslash before quotes and backslashes so image names can sit inside a JSON string. For
// example, a"b becomes a\"b. Other characters, control characters included, pass through
// unchanged.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// Never returns: it exits with status 2, so callers can go on after an error check without an else
// branch.
[[noreturn]] void Usage(const std::string& why) {
  std::cerr << "sim: " << why << "\n" << kSynopsis << "(sim --help: every option and script line)\n";
  std::exit(2);
}

// Filled from the command line and any scripts, in argument order; several --script options all
// add to the same lists.
struct Options {
  std::vector<Event> events;
  std::vector<std::pair<FrameRef, std::string>> pngs;
  std::vector<FrameRef> hashes;
  // Pointers into Variables(), kept in the order the names were given. A repeated name is printed
  // twice.
  std::vector<const StateField*> print;
  // Holds both --frames values and script stop lines; each one becomes a separate StopAt.
  std::vector<FrameRef> stops;
  FrameRef cap{};  // n 0: none
  // The default is absolute frame 1, so everything is printed.
  FrameRef from{false, 1};
  int joysticks = 0;
  bool calls = false;
  bool trace = false;
  bool render = true;
};

// Each line loses its comment, blank lines are skipped, and the rest is either a joysticks count
// or a FRAME and an action. Any error exits through Usage with a "path:line:" prefix. A later
// joysticks line replaces an earlier count.
void ReadScript(const std::string& path, Options& o) {
  std::ifstream in(path);
  if (!in) Usage("cannot read script " + path);
  std::string line;
  int lineNo = 0;
  // Joysticks are attached when the run is set up; events look them up then.
  while (std::getline(in, line)) {
    ++lineNo;
    // Everything from the first '#' to the end of the line is dropped, even when it falls in the
    // middle of a word.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream ls(line);
    std::string first;
    if (!(ls >> first)) continue;
    const std::string where = path + ":" + std::to_string(lineNo) + ": ";
    if (first == "joysticks") {
      // A count that cannot be read as an integer, or is negative, is rejected.
      if (!(ls >> o.joysticks) || o.joysticks < 0) Usage(where + "joysticks wants a count");
      continue;
    }
    FrameRef at;
    if (!ParseFrame(first, at)) Usage(where + "bad frame '" + first + "'");
    std::string what;
    // A missing action leaves what empty, which ends as "unknown action ''".
    ls >> what;
    if (what == "key" || what == "tap") {
      // tap starts with dir at "down" so the shared check passes; only key reads a direction from
      // the line.
      std::string dir = "down", name;
      if (what == "key") ls >> dir;
      ls >> name;
      const int code = KeyCode(name);
      // code < 0 covers both unknown names and negative key codes.
      if (code < 0 || (dir != "down" && dir != "up")) Usage(where + "key wants down|up and a key");
      const bool down = dir == "down";
      // Key events go straight to the platform's test hooks and do not use the runner.
      o.events.push_back({at, [code, down](Runner&) { pt::KeyEvent(code, down); }});
      // The release uses the same numbering as the press, so "loop:4 tap space" releases at loop:5
      // and "10 tap space" releases at frame 11.
      if (what == "tap")
        o.events.push_back({{at.loop, at.n + 1}, [code](Runner&) { pt::KeyEvent(code, false); }});
    } else if (what == "button") {
      // Only joy is range-checked here; button is passed through as read.
      int joy = -1, button = -1;
      std::string dir;
      if (!(ls >> joy >> button >> dir) || joy < 0 || (dir != "down" && dir != "up"))
        Usage(where + "button wants JOY BUTTON down|up");
      const bool down = dir == "down";
      // The index is tested when the event fires, not when it is read, because the runner attaches
      // joysticks only after all arguments are parsed. An index at or above the count makes the
      // event do nothing.
      o.events.push_back({at, [joy, button, down](Runner& r) {
                            if (joy < r.Joysticks())
                              pt::SetJoystickButton(r.Joystick(joy), button, down);
                          }});
    } else if (what == "axis") {
      int joy = -1, axis = -1;
      float value = 0;
      // VALUE is not clamped to -1..1 here, and AXIS is not checked.
      if (!(ls >> joy >> axis >> value) || joy < 0) Usage(where + "axis wants JOY AXIS VALUE");
      o.events.push_back({at, [joy, axis, value](Runner& r) {
                            if (joy < r.Joysticks())
                              pt::SetJoystickAxis(r.Joystick(joy), axis, value);
                          }});
    } else if (what == "stop") {
      o.stops.push_back(at);
    } else {
      Usage(where + "unknown action '" + what + "'");
    }
  }
}

}  // namespace

// Parses the arguments in order, validates their combination, resolves the --print names, then
// builds the runner and registers the observer, events, stops and cap before running.
int main(int argc, char** argv) {
  Options o;
  std::string printList;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Consumes the next argument as this option's value, and stops through Usage when there is
    // none.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(a + " wants a value");
      return argv[++i];
    };
    if (a == "--script") {
      // The script is read as soon as its option is met, so a script error ends the sim even if
      // --help comes later.
      ReadScript(value(), o);
    } else if (a == "--print") {
      // A later --print replaces an earlier one, and the same holds for --cap and --from.
      printList = value();
    } else if (a == "--frames") {
      FrameRef at;
      if (!ParseFrame(value(), at)) Usage("bad --frames");
      o.stops.push_back(at);
    } else if (a == "--cap") {
      if (!ParseFrame(value(), o.cap)) Usage("bad --cap");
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
    } else if (a == "--help" || a == "-h") {
      std::cout << kSynopsis << kUsage;
      return 0;
    } else if (a == "--list") {
      for (const StateField* f : Variables()) std::cout << f->name << "\n";
      return 0;
    } else if (a == "--compare") {
      const std::string first = value(), second = value();
      std::ifstream a1(first), a2(second);
      // Names the first file that cannot be opened.
      if (!a1 || !a2) Usage("cannot read " + (a1 ? second : first));
      // An empty result means the traces agree, and the exit status is 0.
      const std::string diff = quillon::testing::FirstTraceDifference(a1, a2);
      if (diff.empty()) return 0;
      std::cout << diff << "\n";
      // The files are opened again because the first comparison consumed the earlier streams.
      std::ifstream b1(first), b2(second);
      std::cout << "all the differences:\n";
      for (const std::string& line : DifferenceSummary(CompareTraces(b1, b2)))
        std::cout << "  " << line << "\n";
      return 1;
    } else {
      Usage("unknown argument " + a);
    }
  }
  // Checked after every argument is parsed, so the order of the options does not matter.
  if (!o.render && (!o.hashes.empty() || !o.pngs.empty()))
    Usage("--hash and --png read rendered pixels: not with --no-render");
  // An empty list, including --print with an empty string, prints every variable.
  if (printList.empty()) {
    o.print = Variables();
  } else {
    std::istringstream ps(printList);
    std::string name;
    // Pieces are split on commas and each one must match a variable exactly. "a,,b" fails because
    // of its empty piece.
    while (std::getline(ps, name, ',')) {
      bool found = false;
      for (const StateField* f : Variables())
        if (f->name == name) o.print.push_back(f), found = true;
      if (!found) Usage("unknown variable " + name + " (see --list)");
    }
  }

  pt::Config config;
  config.render = o.render;
  // The joystick count from the scripts is fixed when the runner is built; this is why joystick
  // events check the index when they fire.
  Runner run(config, o.joysticks);
  const Quillon& g = run.Game();
  // Kept across frames and passed to every TraceFrame call.
  std::size_t audioSeen = 0;
  std::string traceText;

  // Records the last observed frame, for the cap message.
  int lastFrame = 0;
  // Runs once per frame. It prints a JSON line or a trace text from the --from frame on, then
  // handles hashes and PNGs whatever --from and --trace say.
  run.Observe([&](int frame) {
    lastFrame = frame;
    const int loop = run.LoopOf(frame);
    if (o.trace) {
      if (run.Reached(o.from, frame)) {
        quillon::testing::TraceFrame(g, frame, loop, audioSeen, traceText);
        std::cout << traceText;
      }
    } else if (run.Reached(o.from, frame)) {
      // Every JSON line starts with frame and loop, followed by the variables in --print order.
      std::string out = "{\"frame\":" + std::to_string(frame) + ",\"loop\":" + std::to_string(loop);
      for (const StateField* f : o.print) out += ",\"" + f->name + "\":" + f->read(g).Str();
      if (o.calls) {
        out += ",\"calls\":[";
        bool firstCall = true;
        for (const auto& c : pt::LastFrameDrawCalls()) {
          if (!firstCall) out += ",";
          firstCall = false;
          // Each draw call becomes an object with image, cell, x, y, sx, sy, blend and alpha. The
          // numbers are formatted through Num.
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
  // Each closure holds its own copy of the event's action and refers to run itself.
  for (const Event& e : o.events) run.SeenFrom(e.at, [&run, apply = e.apply] { apply(run); });
  for (const FrameRef& at : o.stops) run.StopAt(at);
  // After the stops: a frame's stop tests end the run at the first that holds, so the cap holds
  // only where no stop did.
  bool capped = false;
  // A cap is registered only when --cap was given, since n 0 means none.
  if (o.cap.n) {
    run.StopWhen([&](int frame) {
      // Reassigned on every test, so capped stays true only if the last frame tested reached the
      // cap.
      capped = run.Reached(o.cap, frame);
      return capped;
    });
  }

  // Going by the usage text, a true result means the game ended by itself. The trace then gets its
  // end text, and a JSON run gets an end object carrying the clock's milliseconds.
  if (run.Run()) {
    if (o.trace)
      std::cout << quillon::testing::TraceEnd();
    else
      std::cout << "{\"end\":true,\"ms\":" << platform::MilliSecs() << "}\n";
  }
  platform::Shutdown();
  std::cout.flush();
  // A capped run keeps what it printed, reports the last frame on standard error and exits with
  // status 3.
  if (capped) {
    std::cerr << "sim: the run did not end by itself within " << lastFrame << " frames\n";
    return kCappedStatus;
  }
  return 0;
}
