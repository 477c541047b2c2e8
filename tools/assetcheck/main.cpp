// Verifies, as the build embeds them, that every PNG file given is whole and that its checksums
// hold (each chunk's CRC, the image data's Adler-32). The program decodes built-in pictures
// without verifying those checksums again, so this is where damage must show.
//
// usage: assetcheck STAMP FILE...   (writes STAMP when every file passes)
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/internal.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: assetcheck STAMP FILE...\n");
    return 2;
  }
  int bad = 0;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && !in) {
      std::fprintf(stderr, "assetcheck: cannot read %s\n", argv[i]);
      ++bad;
    } else if (!platform::detail::PngChecksumsHold(bytes.data(), bytes.size())) {
      std::fprintf(stderr, "assetcheck: %s is damaged (a checksum fails or the file is cut)\n", argv[i]);
      ++bad;
    }
  }
  if (bad) return 1;
  std::ofstream(argv[1]) << argc - 2 << " pictures verified\n";
  return 0;
}
