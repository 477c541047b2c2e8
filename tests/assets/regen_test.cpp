// The committed assets/ must be exactly what the generator writes: run it into a fresh folder and
// compare every file, both ways.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Files below the four asset folders, by their name relative to the root (dot files skipped).
std::map<std::string, fs::path> AssetFiles(const fs::path& root) {
  // Keyed by the path relative to the root in generic form, so both trees give identical keys such
  // as gfx2/campo.png, and the sorted map keeps failure order stable.
  std::map<std::string, fs::path> files;
  for (const char* folder : {"gfx", "gfx2", "sfx", "sfx2"}) {
    const fs::path dir = root / folder;
    // A folder absent from one tree adds nothing here; its files then show up as missing in the
    // comparison.
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      const std::string name = fs::relative(entry.path(), root).generic_string();
      // rfind from position 0 matches only at the start, so names beginning with a dot are skipped
      // in both trees alike.
      if (entry.path().filename().string().rfind('.', 0) == 0) continue;
      files[name] = entry.path();
    }
  }
  return files;
}

std::vector<char> Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "quillon-regen-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place inside the string's buffer; on failure path stays
    // empty, which the test asserts and the destructor checks.
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps cleanup from throwing out of a destructor.
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

}  // namespace

TEST(Regeneration, CommittedAssetsAreTheGeneratorsBytes) {
  TempDir out;
  ASSERT_FALSE(out.path.empty());
  // Both paths are wrapped in double quotes so the shell passes them as single arguments even with
  // spaces.
  const std::string command = std::string("\"") + QUILLON_ASSETGEN + "\" \"" + out.path.string() + "\"";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, so a generator killed by a signal and one exiting nonzero
  // both fail here, printing the command.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

  const auto made = AssetFiles(out.path);
  const auto committed = AssetFiles(fs::path(QUILLON_SOURCE_DIR) / "assets");
  ASSERT_FALSE(made.empty());
  for (const auto& [name, path] : made) {
    auto it = committed.find(name);
    if (it == committed.end()) {
      ADD_FAILURE() << name << " is generated but not committed";
      continue;
    }
    EXPECT_TRUE(Bytes(path) == Bytes(it->second)) << name << " differs from the generator's output";
  }
  // The reverse pass catches committed files the generator no longer writes.
  for (const auto& [name, path] : committed)
    EXPECT_TRUE(made.count(name) != 0) << name << " is committed but the generator does not make it";
}
