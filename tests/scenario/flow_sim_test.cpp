// tools/sim, run as a program: the script, the per-frame JSON lines and the frame capture.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the built sim program as a child process through popen and checks what it prints and
// returns: the per-frame JSON lines that Field reads, exit status 2 for refused arguments or
// scripts, where the --cap and --frames limits end a run, the --compare trace report and the PNG
// capture. RunSim appends each output line to the caller's vector and throws stderr away.
// FlowSim's SetUp runs before each test and fails or skips it when the binary is absent. Tests
// write their scripts and traces under the system temp directory and overwrite them on each run.
const fs::path kSim = fs::path(QUILLON_BINARY_DIR) / "tools/sim/sim";

// Runs the sim, answering its exit status and standard output lines.
int RunSim(const std::string& args, std::vector<std::string>& lines) {
  const std::string cmd = kSim.string() + " " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  std::string cur;
  // Lines are split on '\n' only, so any text after the last newline is never added to the vector.
  for (int c; (c = std::fgetc(p)) != EOF;) {
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += static_cast<char>(c);
    }
  }
  const int status = pclose(p);
  // A child ended by a signal gives -1, the same value as a popen failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The integer value of "key": in a flat JSON line.
int Field(const std::string& line, const std::string& key) {
  const auto at = line.find("\"" + key + "\":");
  if (at == std::string::npos) return -999;
  // The offset skips the quote, the key, the closing quote and the colon; for key "loop" that is 4
  // + 3 = 7 characters past the match. std::stoi reads the leading integer and throws if no number
  // follows.
  return std::stoi(line.substr(at + key.size() + 3));
}

// Like a missing tool, a sim that is not there fails in CI (CI set), so that a run without it
// cannot pass unseen; elsewhere it skips, saying so.
class FlowSim : public ::testing::Test {
 protected:
  void SetUp() override {
    if (fs::exists(kSim)) return;
    const std::string why = kSim.string() + " is not built (the sim target builds it)";
    // GTEST_FAIL returns from SetUp at once, so the skip below is reached only outside CI.
    if (std::getenv("CI")) GTEST_FAIL() << why;
    GTEST_SKIP() << why;
  }
};

TEST_F(FlowSim, ScriptDrivesTheGameAndEveryFrameIsTraced) {
  const fs::path dir = fs::temp_directory_path() / "quillon_flow_sim";
  fs::create_directories(dir);
  const fs::path script = dir / "s.script";
  const fs::path png = dir / "menu.png";
  // The old capture is removed first, so the signature check below can only pass on a file written
  // by this run.
  fs::remove(png);
  std::ofstream(script) << "# comment\n2 tap space\nloop:5 tap right\nloop:20 tap space\n"
                           "loop:22 stop\n";
  std::vector<std::string> lines;
  ASSERT_EQ(RunSim("--script " + script.string() + " --print seleccion,Mimenu.opcion,Nplayers --png loop:21=" +
                       png.string(),
                   lines),
            0);
  ASSERT_FALSE(lines.empty());
  // One line per frame, numbered from 1, the main loop's passes counted from its first frame.
  std::map<int, std::string> byLoop;
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(Field(lines[i], "frame"), static_cast<int>(i) + 1) << lines[i];
    // Only frames with a positive loop count are kept, and a later line for the same loop replaces
    // an earlier one.
    if (Field(lines[i], "loop") > 0) byLoop[Field(lines[i], "loop")] = lines[i];
  }
  // The script's "loop:22 stop" line makes loop 22 the last traced pass.
  ASSERT_EQ(byLoop.rbegin()->first, 22);
  // Right at loop 5 comes before the menus' 200 ms are over: nothing moves.
  EXPECT_EQ(Field(byLoop[5], "Mimenu.opcion"), 1);
  EXPECT_EQ(Field(byLoop[19], "seleccion"), 1);
  EXPECT_EQ(Field(byLoop[20], "seleccion"), 2);
  EXPECT_EQ(Field(byLoop[20], "Nplayers"), 1);
  std::ifstream in(png, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  // The first signature byte is skipped and the next three bytes are compared with the ASCII
  // letters.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

TEST_F(FlowSim, UnknownVariablesAndBadScriptsAreRefused) {
  std::vector<std::string> lines;
  EXPECT_EQ(RunSim("--print nosuchthing --frames 1", lines), 2);
  const fs::path script = fs::temp_directory_path() / "quillon_flow_sim_bad.script";
  std::ofstream(script) << "loop:x tap space\n";
  EXPECT_EQ(RunSim("--script " + script.string(), lines), 2);
  // Without rendering there are no pixels to hash or write.
  EXPECT_EQ(RunSim("--no-render --hash 3 --frames 5", lines), 2);
  EXPECT_EQ(RunSim("--no-render --png 3=/dev/null --frames 5", lines), 2);
}

TEST_F(FlowSim, TheCapEndsOnlyARunThatWouldGoOn) {
  const fs::path script = fs::temp_directory_path() / "quillon_flow_sim_cap.script";
  struct Case {
    const char* what;
    const char* lines;
    const char* args;
    int status, lastLoop;
    bool ended;
  };
  const Case cases[] = {
      {"the main menu waits for ever", "2 tap space\n", "--cap loop:50 --frames loop:500", 3, 50, false},
      {"the game ends first", "2 tap space\nloop:30 tap left\nloop:40 tap space\n", "--cap loop:200", 0, 40,
       true},
      {"a stop line in the cap's frame", "2 tap space\nloop:22 stop\n", "--cap loop:22", 0, 22, false},
      {"the first of the stops", "2 tap space\nloop:22 stop\n", "--frames loop:12 --cap loop:50", 0, 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(script) << c.lines;
    std::vector<std::string> lines;
    ASSERT_EQ(RunSim("--script " + script.string() + " --print salir " + c.args, lines), c.status);
    ASSERT_GE(lines.size(), 2u);
    // A run that ends with the game prints a final line carrying "end":true after its last frame.
    const bool ended = lines.back().find("\"end\":true") != std::string::npos;
    EXPECT_EQ(ended, c.ended);
    // When that end line is present, the last frame line is the second-to-last line, not the last.
    EXPECT_EQ(Field(lines[lines.size() - (ended ? 2 : 1)], "loop"), c.lastLoop);
  }
}

TEST_F(FlowSim, CompareNamesTheFirstDifferenceThenEveryField) {
  const fs::path dir = fs::temp_directory_path() / "quillon_flow_sim_compare";
  fs::create_directories(dir);
  const std::string a = (dir / "a.trace").string(), b = (dir / "b.trace").string();
  std::ofstream(a) << "frame 1 loop 0 ms 16\n game 1 0\nframe 2 loop 0 ms 33\n game 1 0\n";
  std::ofstream(b) << "frame 1 loop 0 ms 16\n game 1 0\nframe 2 loop 0 ms 33\n game 2 0\n";
  std::vector<std::string> lines;
  // A trace compared with itself gives status 0 and no output.
  EXPECT_EQ(RunSim("--compare " + a + " " + a, lines), 0);
  EXPECT_TRUE(lines.empty());
  ASSERT_EQ(RunSim("--compare " + a + " " + b, lines), 1);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "line 4, frame 2 (loop 0), game: seleccion 1 -> 2");
  // rfind with position 0 returning 0 means lines[2] starts with the given text; the rest of that
  // line is not checked.
  EXPECT_EQ(lines[2].rfind("  game: seleccion  from frame 2 (loop 0), in 1 frame", 0), 0u) << lines[2];
}

TEST_F(FlowSim, TheRunEndsWithTheGame) {
  const fs::path script = fs::temp_directory_path() / "quillon_flow_sim_exit.script";
  std::ofstream(script) << "2 tap space\nloop:30 tap left\nloop:40 tap space\n";
  std::vector<std::string> lines;
  ASSERT_EQ(RunSim("--script " + script.string() + " --print salir", lines), 0);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(Field(lines[lines.size() - 2], "loop"), 40);
  EXPECT_EQ(Field(lines[lines.size() - 2], "salir"), 1);
  EXPECT_NE(lines.back().find("\"end\":true"), std::string::npos);
}

}  // namespace
