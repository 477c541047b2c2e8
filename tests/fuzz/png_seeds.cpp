// Writes the PNG fuzzer's seeds: small pictures of every colour type and legal bit depth, plain
// and interlaced, with and without tRNS; and the slow inputs, kept as regression inputs: files
// whose chunks claim far more than they hold, and small files that are huge pictures, hold
// megabytes of compressed text or whose image data inflates far past its rows.
//
// usage: fuzz_png_seeds SEED_DIR REGRESSION_DIR
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/png_make.h"

namespace {

using png_make::Bytes;

// A w x h picture of the given kind whose samples walk through their range.
Bytes Make(int w, int h, int type, int depth, bool interlaced, bool trns) {
  png_make::PngLayout layout;
  layout.width = w, layout.height = h, layout.colorType = type, layout.bitDepth = depth;
  layout.interlaced = interlaced;
  const int levels = 1 << depth;
  if (type == PNG_COLOR_TYPE_PALETTE) {
    for (int i = 0; i < levels; ++i) {
      layout.palette.push_back({static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11),
                                static_cast<png_byte>(i * 5)});
      if (trns) layout.paletteAlpha.push_back(static_cast<png_byte>(i * 255 / (levels > 1 ? levels - 1 : 1)));
    }
  } else if (trns) {
    layout.transparentKey = levels - 1;
  }
  const int samples = w * h * png_make::Channels(type);
  for (int i = 0; i < samples; ++i) layout.samples.push_back(static_cast<int>((i * 2654435761u >> 7) % levels));
  return png_make::MakePng(layout);
}

// The signature and header of `png`, then a chunk of `type` whose length field says `claimed`
// though only `data` follows (with a right CRC over what is there).
Bytes Claiming(const Bytes& png, const char* type, const Bytes& data, std::uint32_t claimed) {
  Bytes out(png.begin(), png.begin() + 33);
  const Bytes chunk = png_make::Chunk(type, data, claimed);
  out.insert(out.end(), chunk.begin(), chunk.end());
  return out;
}

bool Write(const std::string& path, const Bytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_png_seeds SEED_DIR REGRESSION_DIR\n");
    return 2;
  }
  const std::string seeds = argv[1], regress = argv[2];
  struct Kind {
    const char* name;
    int type;
    std::vector<int> depths;
    bool trns;  // a tRNS chunk is legal for this type
  } kinds[] = {
      {"grey", PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}, true},
      {"palette", PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}, true},
      {"rgb", PNG_COLOR_TYPE_RGB, {8, 16}, true},
      {"greyalpha", PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}, false},
      {"rgba", PNG_COLOR_TYPE_RGBA, {8, 16}, false},
  };
  int written = 0;
  for (const Kind& k : kinds) {
    for (int depth : k.depths) {
      for (bool interlaced : {false, true}) {
        for (bool trns : {false, true}) {
          if (trns && !k.trns) continue;
          const Bytes png = Make(9, 7, k.type, depth, interlaced, trns);
          const std::string name = seeds + "/" + k.name + std::to_string(depth) + (interlaced ? "-adam7" : "") +
                                   (trns ? "-trns" : "") + ".png";
          if (png.empty() || !Write(name, png)) return 1;
          ++written;
        }
      }
    }
  }
  // Each claims 1,326,458,368 bytes in a file of under 100: the reader used to reserve and touch
  // what the chunk claims before it found the file cut.
  const Bytes base = Make(1, 1, PNG_COLOR_TYPE_RGBA, 8, false, false);
  const Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0, 0x78, 0x9c, 0x4b, 0x4c, 0x4a, 0x06, 0x00};
  for (const char* type : {"zTXt", "iTXt", "iCCP", "tEXt", "IDAT", "quIl"}) {
    if (!Write(regress + "/claims-1.3GB-" + type + ".png", Claiming(base, type, text, 1326458368u))) return 1;
    ++written;
  }
  // Whole pictures: 64 KiB holding 32768 x 16384 pixels (2 GiB decoded), 8 KiB holding
  // 8192 x 8192; and a small picture carrying 64 chunks that each inflate to almost 1 MiB.
  const struct {
    const char* name;
    Bytes png;
  } bombs[] = {
      {"huge-32768x16384-grey1", png_make::BlankPng(32768, 16384, PNG_COLOR_TYPE_GRAY, 1)},
      {"huge-8192x8192-grey1", png_make::BlankPng(8192, 8192, PNG_COLOR_TYPE_GRAY, 1)},
  };
  for (const auto& bomb : bombs) {
    if (!Write(regress + "/" + bomb.name + ".png", bomb.png)) return 1;
    ++written;
  }
  // One-pixel pictures whose image data runs on past the row, inflating to 200 MiB or 2 GiB more
  // (files of 200 KB and 2 MB, in one chunk or in chunks of 8 KiB): the reader used to inflate it
  // all before it found the stream too long, the larger for seconds.
  const struct {
    const char* name;
    std::uint64_t past;
    std::size_t chunkBytes;
  } runOns[] = {
      {"inflates-200MiB-past-1x1", std::uint64_t{200} << 20, 0},
      {"inflates-200MiB-past-1x1-8KiB-chunks", std::uint64_t{200} << 20, 8192},
      {"inflates-2GiB-past-1x1-8KiB-chunks", std::uint64_t{2} << 30, 8192},
  };
  for (const auto& runOn : runOns) {
    png_make::Blank blank;
    blank.pastRows = static_cast<std::int64_t>(runOn.past);
    blank.chunkBytes = runOn.chunkBytes;
    if (!Write(regress + "/" + runOn.name + ".png", png_make::BlankPng(blank))) return 1;
    ++written;
  }
  for (const char* type : {"zTXt", "iTXt", "iCCP"}) {
    Bytes chunks;
    const Bytes chunk = png_make::CompressedChunk(type, (1u << 20) - 64);
    for (int i = 0; i < 64; ++i) chunks.insert(chunks.end(), chunk.begin(), chunk.end());
    const Bytes png = png_make::BlankPng(16, 16, PNG_COLOR_TYPE_RGB, 8, chunks);
    if (!Write(regress + "/inflates-64MB-" + type + ".png", png)) return 1;
    ++written;
  }
  std::printf("fuzz_png_seeds: %d files\n", written);
  return 0;
}
