// assetgen OUTDIR [--only shapes|lettering|sounds]
// Draws every picture and synthesises every recording of the game into OUTDIR (normally assets/).
#include <cstdio>
#include <exception>
#include <string>

#include "common.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: assetgen OUTDIR [--only shapes|lettering|sounds]\n");
    return 2;
  }
  const std::string out = argv[1];
  std::string only;
  for (int i = 2; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--only") only = argv[i + 1];
  }
  try {
    for (const char* folder : {"gfx", "gfx2", "sfx", "sfx2"}) assetgen::MakeDirs(out + "/" + folder);
    if (only.empty() || only == "shapes") assetgen::MakeShapes(out);
    if (only.empty() || only == "lettering") assetgen::MakeLettering(out);
    if (only.empty() || only == "sounds") assetgen::MakeSounds(out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
