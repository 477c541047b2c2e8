// Peak resident memory of a full run: a child process plays the whole game headless (virtual clock,
// offscreen display, the audio device on SDL's driver) through a scripted match: intro skipped,
// 1 player, 7 points, a pause and a continue, the match to the winner screen, back to the menu,
// Exit, and the program's own end.
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "game/flow/Quillon.h"
#include "game/startup/startup.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "support/runner.h"

namespace bench {
namespace {

namespace pt = platform::testing;
using quillon::Quillon;

// VmHWM or VmRSS of this process, in KiB.
long Status(const char* field) {
  // Reads lines such as "VmRSS:    51234 kB" from /proc/self/status; strtol skips the spaces after
  // the colon and stops at " kB", so the answer is the number alone.
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(in, line)) {
    // The colon check stops a field name from matching a longer field that merely begins with the
    // same letters.
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') {
      return std::strtol(line.c_str() + n + 1, nullptr, 10);
    }
  }
  // -1 when the field is absent or the file cannot be read; callers divide it by 1024 like any
  // other value.
  return -1;
}

// A player: taps through the menus, follows the ball with the left paddle but stands still for
// every third point (so the match ends), pauses once and continues, and leaves by Exit.
class Player {
 public:
  explicit Player(Quillon& g) : g_(g) {}

  // Called once per frame; a frame that releases a tap does nothing else, so each tap takes two
  // frames and keys never overlap.
  void Frame(int frame) {
    // Taps last one frame.
    if (tapped_) {
      pt::KeyEvent(tapped_, false);
      tapped_ = 0;
      return;
    }
    // Until the menu object exists only frame 1 acts, with a single Space.
    if (!g_.Mimenu) {
      if (frame == 1) Tap(platform::KEY_SPACE);  // cuts the intro's hold short
      return;
    }
    switch (g_.seleccion) {
      case quillon::SeleccionMenuPrincipal:
        Hold(platform::KEY_UP, false);
        Hold(platform::KEY_DOWN, false);
        // The first visit takes the menu's current option; after a match, Right stays held until
        // the option reads Exit, then is released and Space pressed.
        if (matches_ == 0) {
          Tap(platform::KEY_SPACE);  // 1 player
        } else if (g_.Mimenu->opcion != quillon::OpcionMenuSalir) {
          Hold(platform::KEY_RIGHT, true);
        } else {
          Hold(platform::KEY_RIGHT, false);
          Tap(platform::KEY_SPACE);  // Exit
        }
        break;
      case quillon::SeleccionMenuNivel:
        Tap(platform::KEY_SPACE);  // 7 points
        break;
      case quillon::SeleccionJuego:
        Match();
        break;
      case quillon::SeleccionGanador:
        Hold(platform::KEY_UP, false);
        Hold(platform::KEY_DOWN, false);
        // Set on the winner screen so that the next main-menu visit heads for Exit instead of
        // starting another match.
        if (matches_ == 0) matches_ = 1;
        Tap(platform::KEY_SPACE);
        break;
      default:
        break;
    }
  }

  int matchFrames() const { return matchFrames_; }
  bool paused() const { return pausedOnce_; }

 private:
  void Match() {
    // Counts every match frame, paused ones included, which is what match_frames reports.
    ++matchFrames_;
    if (g_.pausarjuego != 0) {
      pausedOnce_ = true;
      Hold(platform::KEY_UP, false);
      Hold(platform::KEY_DOWN, false);
      // In the pause menu Right is held until the option is Continue, then released before Space,
      // as in the main menu.
      if (g_.continuar->opcion != quillon::OpcionPausaContinuar) {
        Hold(platform::KEY_RIGHT, true);
      } else {
        Hold(platform::KEY_RIGHT, false);
        Tap(platform::KEY_SPACE);
      }
      return;
    }
    // Escape at the 600th match frame; pausedOnce_ becomes true on the first paused frame, so this
    // fires at most once.
    if (!pausedOnce_ && matchFrames_ == 600) {
      Tap(platform::KEY_ESCAPE);
      return;
    }
    const quillon::Tball& ball = *g_.pelota;
    // The paddle's y plus 32 is compared with the ball's by plus 12, with 8 on either side where
    // neither key is held, and keys only while sx is negative.
    const float paddle = g_.raqueta1->y + 32;
    const float target = ball.by + 12;
    // True when the score total is 2, 5, 8 and so on; e.g. at 1:1 the total is 2, so the paddle
    // waits and one side scores.
    const bool standStill = (g_.ScorePlayer1 + g_.ScorePlayer2) % 3 == 2;
    const bool up = !standStill && ball.sx < 0 && target < paddle - 8;
    const bool down = !standStill && ball.sx < 0 && target > paddle + 8;
    Hold(platform::KEY_UP, up);
    Hold(platform::KEY_DOWN, down);
  }

  // The key-down goes out now; the matching key-up comes from the next Frame call.
  void Tap(int key) {
    pt::KeyEvent(key, true);
    tapped_ = key;
  }
  // Keeps one flag per key and sends an event only on a change; any key other than Up or Down
  // shares right_, so only Up, Down and Right may come here.
  void Hold(int key, bool down) {
    bool& held = key == platform::KEY_UP     ? up_
                 : key == platform::KEY_DOWN ? down_
                                             : right_;
    if (held != down) pt::KeyEvent(key, down);
    held = down;
  }

  Quillon& g_;
  int tapped_ = 0;
  bool up_ = false, down_ = false, right_ = false;
  int matches_ = 0;
  int matchFrames_ = 0;
  bool pausedOnce_ = false;
};

// Resident memory by mapping: libraries by file name, the rest as heap or anonymous, largest first.
std::vector<std::pair<long, std::string>> ResidentByMapping() {
  // smaps lists each mapping's header (its address range first, no trailing colon) followed by
  // "Name: value" fields; each Rss value is added to the current header's name.
  std::ifstream in("/proc/self/smaps");
  std::map<std::string, long> kib;
  std::string line, current;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string first;
    ls >> first;
    if (!first.empty() && first.back() != ':') {
      // A mapping's header: range perms offset dev inode [path]
      std::string perms, offset, dev, inode, path;
      ls >> perms >> offset >> dev >> inode;
      // The rest of the line is taken whole, since a path may contain spaces.
      std::getline(ls >> std::ws, path);
      if (path.empty()) path = "[anonymous]";
      const auto slash = path.rfind('/');
      // Mappings are keyed by the last path component, so every mapping of one library, or of two
      // files with the same name, sums into one entry.
      current = slash == std::string::npos ? path : path.substr(slash + 1);
    } else if (first == "Rss:") {
      long v = 0;
      ls >> v;
      kib[current] += v;
    }
  }
  std::vector<std::pair<long, std::string>> out;
  for (const auto& [name, v] : kib) out.push_back({v, name});
  // Sorting the pairs in reverse puts the largest Rss first, with equal sizes ordered by name
  // descending.
  std::sort(out.rbegin(), out.rend());
  return out;
}

}  // namespace

int MemoryChild() {
  pt::Config config;
  config.clock = pt::Clock::Virtual;  // the whole match in seconds
  config.video = pt::Video::Offscreen;
  config.audio = pt::Audio::Device;   // the mixer, with every sound converted for the device
  config.recordDrawCalls = false;
  quillon::testing::Runner run(config);
  Quillon* g = &run.Game();
  Player player(*g);
  int frames = 0;
  long atMatch = 0;
  long inMatch = 0;  // the highest sampled during the match
  int final1 = 0, final2 = 0;
  long highest = 0;
  std::vector<std::pair<long, std::string>> atHighest;
  constexpr int kMaxFrames = 60 * 60 * 30;  // half an hour of play: the script is stuck
  run.OnFrame([&](int frame) {
    frames = frame;
    if (frame == 1) Report("rss_first_frame_mib", Status("VmRSS") / 1024.0);
    // Taken on the first frame in the match state; 0 means not yet seen.
    if (!atMatch && g->seleccion == quillon::SeleccionJuego) atMatch = Status("VmRSS");
    // Sampled only every 30th match frame, so short peaks between samples are missed.
    if (g->seleccion == quillon::SeleccionJuego && frame % 30 == 0) inMatch = std::max(inMatch, Status("VmRSS"));
    if (g->seleccion == quillon::SeleccionGanador) final1 = g->ScorePlayer1, final2 = g->ScorePlayer2;
    // Every 60th frame; a new highest sample also takes a fresh smaps breakdown, so the where_
    // lines describe this sampled peak, not VmHWM.
    if (frame % 60 == 0) {
      const long rss = Status("VmRSS");
      if (rss > highest) highest = rss, atHighest = ResidentByMapping();
    }
    // From frame 108000 on, the player sends nothing more.
    if (frame < kMaxFrames) player.Frame(frame);
  });
  run.StopAt({false, kMaxFrames});
  run.AfterStartup([] { Report("rss_startup_mib", Status("VmRSS") / 1024.0); });
  // Only a run that ended by itself makes the child exit with 0.
  const bool ended = run.Run();
  Report("rss_match_mib", atMatch / 1024.0);
  Report("rss_in_match_mib", inMatch / 1024.0);
  Report("rss_end_mib", Status("VmRSS") / 1024.0);
  Report("hwm_mib", Status("VmHWM") / 1024.0);
  Report("frames", frames);
  Report("match_frames", player.matchFrames());
  Report("paused", player.paused() ? 1 : 0);
  Report("score", std::to_string(final1) + ":" + std::to_string(final2));
  Report("audio_driver", platform::AudioDriverName());
  Report("ended", ended ? 1 : 0);
  Report("sampled_peak_mib", highest / 1024.0);
  // At most the eight largest mappings, each as "MiB name", which MemoryBench splits back apart.
  for (std::size_t i = 0; i < atHighest.size() && i < 8; ++i) {
    Report("where_" + std::to_string(i), Fmt("%.1f", atHighest[i].first / 1024.0) + " " + atHighest[i].second);
  }
  platform::Shutdown();
  return ended ? 0 : 1;
}

int MemoryBench(const Options&) {
  constexpr double kAboveFloorMiB = 20;
  const std::int64_t start = WallNs();
  // The timed span covers the whole child, start to exit; the idle floor runs afterwards, outside
  // it.
  const ChildResult r = RunSelf({"--memory-child"});
  const double seconds = static_cast<double>(WallNs() - start) / 1e9;
  const ChildResult f = RunFloor({"idle"});
  Heading("Resident memory: one full run in a child process (" +
          Fmt("%.0f", Value(r, "frames")) + " frames, " + Fmt("%.1f s", seconds) + ", audio driver " +
          (r.values.count("audio_driver") ? r.values.at("audio_driver") : "?") + ")");
  if (!r.ok || !f.ok) {
    std::printf("  the run did not end by itself (status %d, floor %d)\n%s%s", r.status, f.status,
                r.other.c_str(), f.other.c_str());
    return 1;
  }
  std::printf("  1 player, 7 points, paused %s and continued, %s after %.0f match frames, Exit\n",
              Value(r, "paused") == 1 ? "once" : "NEVER", r.values.at("score").c_str(),
              Value(r, "match_frames"));
  const double inMatch = Value(r, "rss_in_match_mib");
  const double floor = Value(f, "rss_mib");
  // E.g. 48.3 MiB in the match less a 30.1 MiB floor leaves 18.2 MiB, within the 20 MiB target.
  const double above = inMatch - floor;
  Line("resident in a match, above the SDL2 floor program", Fmt("%.1f MiB", above),
       Fmt("%.1f MiB", inMatch) + " - " + Fmt("%.1f MiB", floor) + " (target at most 20 MiB: " +
           (above <= kAboveFloorMiB ? "met" : "MISSED") + ")");
  const double hwm = Value(r, "hwm_mib");
  // The child's rusage peak, in KiB, checks the VmHWM the child reported itself.
  const double maxrss = static_cast<double>(r.maxRssKiB) / 1024.0;
  Line("peak resident set (VmHWM of the run)", Fmt("%.1f MiB", hwm));
  Line("  cross-check: getrusage ru_maxrss of the child", Fmt("%.1f MiB", maxrss));
  Line("  resident after the start-up", Fmt("%.1f MiB", Value(r, "rss_startup_mib")));
  Line("  resident at the first frame (display open)", Fmt("%.1f MiB", Value(r, "rss_first_frame_mib")));
  Line("  resident when the match began", Fmt("%.1f MiB", Value(r, "rss_match_mib")));
  Line("  resident at the end", Fmt("%.1f MiB", Value(r, "rss_end_mib")));
  std::printf("  where it lies at the highest sampled point (%.1f MiB), by mapping:\n",
              Value(r, "sampled_peak_mib"));
  // Reads where_0 onward and stops at the first missing key; the number is split off and the
  // remainder of the line kept as the name, spaces included.
  for (int i = 0; i < 8; ++i) {
    auto it = r.values.find("where_" + std::to_string(i));
    if (it == r.values.end()) break;
    std::istringstream ws(it->second);
    double mib = 0;
    std::string name;
    ws >> mib;
    std::getline(ws >> std::ws, name);
    Line("    " + name, Fmt("%.1f MiB", mib));
  }
  return 0;
}

}  // namespace bench
