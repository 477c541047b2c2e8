// Loading pictures: decoding, the mask for pictures without alpha, cutting into cells, failures,
// and the pixel-exact collision test.
#include "fixtures.h"
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

#include "platform/image.h"

namespace {

using fixtures::Bytes;
using fixtures::PngLayout;
using platform::Image;

class ImageTest : public fixtures::PlatformTest {
 protected:
  Image Load(Bytes png, int flags = -1) {
    files.Add("gfx/t.png", std::move(png));
    return platform::LoadImage("incbin::gfx/t.png", flags);
  }
  // RGBA of pixel (x, y) of a cell.
  static std::array<int, 4> Pixel(const Image& img, int x, int y, int frame = 0) {
    const auto& rgba = img->cells[static_cast<std::size_t>(frame)].rgba;
    const std::size_t i = (static_cast<std::size_t>(y) * img->width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

TEST_F(ImageTest, RgbaPictureKeepsItsAlphaExactly) {
  const Image img = Load(fixtures::RgbaPng(3, 2, [](int x, int y) {
    return std::array<int, 4>{10 * x, 20 * y, 7, x * 60 + y * 127};  // alphas 0,60,120,127,187,247
  }));
  ASSERT_TRUE(img);
  EXPECT_EQ(platform::ImageWidth(img), 3);
  EXPECT_EQ(platform::ImageHeight(img), 2);
  EXPECT_EQ(platform::ImageFrames(img), 1);
  EXPECT_EQ(platform::ImageName(img), "incbin::gfx/t.png");
  EXPECT_EQ(img->flags, platform::MASKEDIMAGE | platform::FILTEREDIMAGE);
  EXPECT_EQ(img->handleX, 0);
  EXPECT_EQ(img->handleY, 0);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(Pixel(img, x, y), (std::array<int, 4>{10 * x, 20 * y, 7, x * 60 + y * 127}));
    }
  }
}

// 5 x 3 RGB picture; 0 is black (the mask colour).
//   row 0:  A  0  B  0  0
//   row 1:  0  0  C  0  0
//   row 2:  0  0  0  0  0
constexpr std::array<int, 3> kA{30, 60, 90}, kB{200, 100, 1}, kC{7, 8, 250}, kBlack{0, 0, 0};
std::array<int, 3> MaskPicture(int x, int y) {
  if (x == 0 && y == 0) return kA;
  if (x == 2 && y == 0) return kB;
  if (x == 2 && y == 1) return kC;
  return kBlack;
}

TEST_F(ImageTest, MaskMakesBlackTransparentWithNeighbourAverage) {
  for (bool interlaced : {false, true}) {
    platform::testing::Reset();
    const Image img = Load(fixtures::RgbPng(5, 3, MaskPicture, interlaced));
    ASSERT_TRUE(img);
    SCOPED_TRACE(interlaced ? "interlaced" : "plain");
    // Opaque pixels keep their colour.
    EXPECT_EQ(Pixel(img, 0, 0), (std::array<int, 4>{30, 60, 90, 255}));
    EXPECT_EQ(Pixel(img, 2, 0), (std::array<int, 4>{200, 100, 1, 255}));
    EXPECT_EQ(Pixel(img, 2, 1), (std::array<int, 4>{7, 8, 250, 255}));
    // (1,0) sees A, B, C: sums 237,168,341 over 3, truncated.
    EXPECT_EQ(Pixel(img, 1, 0), (std::array<int, 4>{79, 56, 113, 0}));
    // (0,1) at the picture's edge sees only A.
    EXPECT_EQ(Pixel(img, 0, 1), (std::array<int, 4>{30, 60, 90, 0}));
    // (3,0) sees B and C: 207/2, 108/2, 251/2.
    EXPECT_EQ(Pixel(img, 3, 0), (std::array<int, 4>{103, 54, 125, 0}));
    // (1,2) sees only C; (4,2) sees nothing and stays black.
    EXPECT_EQ(Pixel(img, 1, 2), (std::array<int, 4>{7, 8, 250, 0}));
    EXPECT_EQ(Pixel(img, 4, 2), (std::array<int, 4>{0, 0, 0, 0}));
  }
}

TEST_F(ImageTest, StarLikePictureHasOnlyFullyOpaqueOrTransparentPixels) {
  // A 19 x 19 interlaced RGB sparkle: a cross through (9, 8) fading outward, black elsewhere.
  const Image img = Load(fixtures::RgbPng(19, 19, [](int x, int y) {
    const int d = (y == 8) ? std::abs(x - 9) : (x == 9 && y < 18) ? std::abs(y - 8) : -1;
    if (d < 0) return std::array<int, 3>{0, 0, 0};
    return std::array<int, 3>{255 - 25 * d, 255 - 24 * d, 255 - 20 * d};
  }, true));
  ASSERT_TRUE(img);
  int opaque = 0, clear = 0;
  for (int y = 0; y < 19; ++y) {
    for (int x = 0; x < 19; ++x) {
      const int a = Pixel(img, x, y)[3];
      opaque += a == 255;
      clear += a == 0;
    }
  }
  EXPECT_EQ(opaque, 19 + 17);
  EXPECT_EQ(clear, 361 - 36);
  EXPECT_EQ(Pixel(img, 9, 8), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST_F(ImageTest, WithoutMaskFlagBlackStaysOpaque) {
  for (int flags : {0, platform::FILTEREDIMAGE}) {
    platform::testing::Reset();
    const Image img = Load(fixtures::RgbPng(5, 3, MaskPicture), flags);
    ASSERT_TRUE(img);
    EXPECT_EQ(Pixel(img, 1, 0), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(Pixel(img, 0, 0), (std::array<int, 4>{30, 60, 90, 255}));
    EXPECT_EQ(img->flags, flags);
  }
}

TEST_F(ImageTest, OtherPngKindsDecodeTo8BitRgba) {
  struct Case {
    const char* what;
    PngLayout layout;
    std::array<int, 4> pixel0, pixel1;  // expected RGBA of pixels (0,0) and (1,0)
  };
  std::vector<Case> cases;
  {  // 16-bit RGBA, interlaced: every sample reduced to its 8-bit value.
    PngLayout s;
    s.width = 9, s.height = 9, s.bitDepth = 16, s.interlaced = true;
    for (int i = 0; i < 81; ++i) {
      const int v = i % 9;
      s.samples.insert(s.samples.end(), {v * 10 * 257, 255 * 257, 3 * 257, (200 + v) * 257});
    }
    cases.push_back({"16-bit RGBA interlaced", s, {0, 255, 3, 200}, {10, 255, 3, 201}});
  }
  {  // 16-bit RGB, interlaced: masked like any picture without alpha.
    PngLayout s;
    s.width = 9, s.height = 9, s.bitDepth = 16, s.interlaced = true, s.colorType = PNG_COLOR_TYPE_RGB;
    for (int i = 0; i < 81; ++i) {
      const int v = i % 9;
      s.samples.insert(s.samples.end(), {v * 257, v * 257, v * 257});
    }
    cases.push_back({"16-bit RGB interlaced", s, {1, 1, 1, 0}, {1, 1, 1, 255}});
  }
  {  // Palette with transparency.
    PngLayout s;
    s.width = 2, s.colorType = PNG_COLOR_TYPE_PALETTE, s.samples = {1, 0};
    s.palette = {{10, 20, 30}, {40, 50, 60}};
    s.paletteAlpha = {99, 255};
    cases.push_back({"palette with tRNS", s, {40, 50, 60, 255}, {10, 20, 30, 99}});
  }
  {  // Palette without transparency: no alpha, so masked.
    PngLayout s;
    s.width = 2, s.colorType = PNG_COLOR_TYPE_PALETTE, s.samples = {0, 1};
    s.palette = {{0, 0, 0}, {40, 50, 60}};
    cases.push_back({"palette", s, {40, 50, 60, 0}, {40, 50, 60, 255}});
  }
  {  // 1-bit grey.
    PngLayout s;
    s.width = 2, s.colorType = PNG_COLOR_TYPE_GRAY, s.bitDepth = 1, s.samples = {1, 0};
    cases.push_back({"1-bit grey", s, {255, 255, 255, 255}, {255, 255, 255, 0}});
  }
  {  // Grey with alpha.
    PngLayout s;
    s.width = 2, s.colorType = PNG_COLOR_TYPE_GRAY_ALPHA, s.samples = {0, 0, 77, 128};
    cases.push_back({"grey alpha", s, {0, 0, 0, 0}, {77, 77, 77, 128}});
  }
  for (const Case& c : cases) {
    platform::testing::Reset();
    const Image img = Load(fixtures::MakePng(c.layout));
    ASSERT_TRUE(img) << c.what;
    EXPECT_EQ(Pixel(img, 0, 0), c.pixel0) << c.what;
    EXPECT_EQ(Pixel(img, 1, 0), c.pixel1) << c.what;
  }
}

TEST_F(ImageTest, SixteenBitInterlacedDecodesEveryPixel) {
  // Each pixel distinct, so a pass placed wrongly shows.
  PngLayout s;
  s.width = 13, s.height = 11, s.bitDepth = 16, s.interlaced = true;
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 13; ++x) s.samples.insert(s.samples.end(), {x * 257, y * 257, (x + y) * 257, 255 * 257});
  }
  const Image img = Load(fixtures::MakePng(s));
  ASSERT_TRUE(img);
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 13; ++x) ASSERT_EQ(Pixel(img, x, y), (std::array<int, 4>{x, y, x + y, 255})) << x << "," << y;
  }
}

// Pixel (x, y) of the source picture is (x, y, 0, 255), so a cell shows where it was cut from.
Bytes CoordinatePng(int w, int h) {
  return fixtures::RgbaPng(w, h, [](int x, int y) { return std::array<int, 4>{x, y, 0, 255}; });
}

TEST_F(ImageTest, AnimImageCutsCellsLeftToRightTopToBottom) {
  files.Add("gfx2/sheet.png", CoordinatePng(50, 50));
  const Image sheet = platform::LoadAnimImage("incbin::gfx2/sheet.png", 10, 10, 0, 25);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(platform::ImageFrames(sheet), 25);
  EXPECT_EQ(platform::ImageWidth(sheet), 10);
  EXPECT_EQ(platform::ImageHeight(sheet), 10);
  for (int k = 0; k < 25; ++k) {
    EXPECT_EQ(Pixel(sheet, 0, 0, k), (std::array<int, 4>{10 * (k % 5), 10 * (k / 5), 0, 255})) << k;
    EXPECT_EQ(Pixel(sheet, 9, 9, k), (std::array<int, 4>{10 * (k % 5) + 9, 10 * (k / 5) + 9, 0, 255})) << k;
  }
  // Cell 7 is the window whose top-left pixel is (20, 10).
  EXPECT_EQ(Pixel(sheet, 3, 4, 7), (std::array<int, 4>{23, 14, 0, 255}));

  const Image fromOne = platform::LoadAnimImage("incbin::gfx2/sheet.png", 10, 10, 1, 24);
  ASSERT_TRUE(fromOne);
  EXPECT_EQ(Pixel(fromOne, 0, 0, 0), (std::array<int, 4>{10, 0, 0, 255}));
  EXPECT_EQ(Pixel(fromOne, 0, 0, 23), (std::array<int, 4>{40, 40, 0, 255}));

  files.Add("gfx2/strip.png", CoordinatePng(250, 25));
  const Image strip = platform::LoadAnimImage("incbin::gfx2/strip.png", 25, 25, 0, 10);
  ASSERT_TRUE(strip);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(Pixel(strip, 1, 2, k), (std::array<int, 4>{25 * k + 1, 2, 0, 255}));
}

TEST_F(ImageTest, TooFewCellsGivesNoImage) {
  files.Add("gfx2/sheet.png", CoordinatePng(50, 50));
  files.Add("gfx2/odd.png", CoordinatePng(23, 12));  // 2 columns, 2 rows; the rest belongs to no cell
  struct Case {
    const char* name;
    int w, h, first, count;
    bool made;
  } cases[] = {
      {"sheet", 10, 10, 0, 25, true},  {"sheet", 10, 10, 0, 26, false}, {"sheet", 10, 10, 1, 25, false},
      {"sheet", 10, 10, 24, 1, true},  {"sheet", 10, 10, 25, 1, false}, {"odd", 10, 6, 0, 4, true},
      {"odd", 10, 6, 0, 5, false},     {"odd", 23, 12, 0, 1, true},     {"odd", 24, 12, 0, 1, false},
      {"odd", 0, 6, 0, 1, false},      {"odd", 10, -6, 0, 1, false},    {"odd", 10, 6, -1, 2, false},
      {"odd", 10, 6, 0, 0, false},     {"sheet", 1, 1, 2147483647, 2, false},
  };
  for (const Case& c : cases) {
    const Image img = platform::LoadAnimImage(std::string("incbin::gfx2/") + c.name + ".png", c.w, c.h,
                                              c.first, c.count);
    EXPECT_EQ(img != nullptr, c.made) << c.name << " " << c.w << "x" << c.h << " " << c.first << "+" << c.count;
  }
  const Image odd = platform::LoadAnimImage("incbin::gfx2/odd.png", 10, 6, 0, 4);
  EXPECT_EQ(Pixel(odd, 0, 0, 3), (std::array<int, 4>{10, 6, 0, 255}));
}

TEST_F(ImageTest, MaskAppliesToEachCellOfAStripWithoutAlpha) {
  // Two 2 x 1 cells: [black, red] [blue, black]. The black pixel of cell 1 takes only its own
  // cell's colours.
  files.Add("gfx/s.png", fixtures::RgbPng(4, 1, [](int x, int) {
    const std::array<int, 3> row[4] = {{0, 0, 0}, {200, 0, 0}, {0, 0, 200}, {0, 0, 0}};
    return row[x];
  }));
  const Image img = platform::LoadAnimImage("incbin::gfx/s.png", 2, 1, 0, 2);
  ASSERT_TRUE(img);
  EXPECT_EQ(Pixel(img, 0, 0, 0), (std::array<int, 4>{200, 0, 0, 0}));
  EXPECT_EQ(Pixel(img, 1, 0, 1), (std::array<int, 4>{0, 0, 200, 0}));
}

TEST_F(ImageTest, DamagedOrMissingPicturesGiveNoImage) {
  const Bytes good = CoordinatePng(8, 8);
  std::vector<std::pair<std::string, Bytes>> bad;
  bad.push_back({"empty", {}});
  bad.push_back({"signature only", Bytes(good.begin(), good.begin() + 8)});
  bad.push_back({"cut in the header", Bytes(good.begin(), good.begin() + 20)});
  bad.push_back({"cut in the data", Bytes(good.begin(), good.end() - 20)});
  Bytes flipped = good;
  flipped[good.size() / 2] ^= 0x55;  // damages the compressed data (and its CRC)
  bad.push_back({"damaged data", flipped});
  Bytes badSig = good;
  badSig[1] = 'X';
  bad.push_back({"wrong signature", badSig});
  Bytes huge = good;  // a header claiming 1000000 x 1000000 (CRC fixed, so libpng accepts it)
  huge[16] = 0x00, huge[17] = 0x0f, huge[18] = 0x42, huge[19] = 0x40;
  huge[20] = 0x00, huge[21] = 0x0f, huge[22] = 0x42, huge[23] = 0x40;
  {
    const uLong crc = crc32(crc32(0, nullptr, 0), huge.data() + 12, 17);
    for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
  }
  bad.push_back({"huge header", huge});
  bad.push_back({"a wav file", fixtures::ToneWav(8000, 10)});
  // Chunks that claim far more than the file holds, or more than a picture's extra data may
  // take: refused at once, not after reserving what they claim.
  const Bytes header(good.begin(), good.begin() + 33);
  const Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0, 0x78, 0x9c, 0x4b, 0x4c, 0x4a, 0x06, 0x00};
  for (const char* type : {"zTXt", "iCCP", "tEXt", "IDAT", "quIl"}) {
    Bytes claim = header;
    const Bytes chunk = fixtures::Chunk(type, text, 1326458368u);
    claim.insert(claim.end(), chunk.begin(), chunk.end());
    bad.push_back({std::string(type) + " claiming 1.3 GB", claim});
  }
  Bytes longText = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
  longText.resize(2u << 20, 'x');
  bad.push_back({"2 MiB of text", fixtures::AfterHeader(good, fixtures::Chunk("tEXt", longText))});
  int i = 0;
  for (auto& [what, bytes] : bad) {
    const std::string name = "gfx/bad" + std::to_string(i++) + ".png";
    files.Add(name, bytes);
    EXPECT_FALSE(platform::LoadImage("incbin::" + name)) << what;
    EXPECT_FALSE(platform::LoadAnimImage("incbin::" + name, 2, 2, 0, 1)) << what;
  }
  files.Add("gfx/text.png", fixtures::AfterHeader(good, fixtures::Chunk("tEXt", Bytes(longText.begin(), longText.begin() + 200))));
  EXPECT_TRUE(platform::LoadImage("incbin::gfx/text.png")) << "a little text is no damage";
  files.Add("gfx/good.png", good);
  EXPECT_FALSE(platform::LoadImage("incbin::gfx/Good.png"));
  EXPECT_FALSE(platform::LoadImage("gfx/good.png"));
  EXPECT_TRUE(platform::LoadImage("INCBIN::gfx/good.png"));
}

// A valid picture may declare gigapixels in a file of a few kilobytes: the largest two below once
// took seconds and gigabytes. Up to a megapixel, however it is shaped, is a picture.
TEST_F(ImageTest, PicturesOverAMegapixelAreRefusedHoweverSmallTheFile) {
  using png_make::BlankPng;
  const struct {
    const char* what;
    Bytes png;
  } huge[] = {
      {"32768 x 16384 grey, 1 bit", BlankPng(32768, 16384, PNG_COLOR_TYPE_GRAY, 1)},
      {"8192 x 8192 grey, 1 bit", BlankPng(8192, 8192, PNG_COLOR_TYPE_GRAY, 1)},
      {"32768 x 33 palette, 1 bit", BlankPng(32768, 33, PNG_COLOR_TYPE_PALETTE, 1)},
      {"1024 x 1025 RGBA", BlankPng(1024, 1025, PNG_COLOR_TYPE_RGBA, 8)},
  };
  int i = 0;
  for (const auto& [what, png] : huge) {
    ASSERT_LT(png.size(), 70000u) << what;
    const std::string name = "gfx/huge" + std::to_string(i++) + ".png";
    files.Add(name, png);
    EXPECT_FALSE(platform::LoadImage("incbin::" + name, 0)) << what;
  }

  files.Add("gfx/strip.png", BlankPng(32768, 32, PNG_COLOR_TYPE_GRAY, 1));
  const Image strip = platform::LoadImage("incbin::gfx/strip.png", 0);
  ASSERT_TRUE(strip);
  EXPECT_EQ(platform::ImageWidth(strip), 32768);
  EXPECT_EQ(Pixel(strip, 32767, 31), (std::array<int, 4>{0, 0, 0, 255}));
  auto colour = [](int x, int y) { return std::array<int, 4>{x & 255, y & 255, x >> 8 | (y >> 8) << 4, 255 - (x & 7)}; };
  files.Add("gfx/square.png", fixtures::RgbaPng(1024, 1024, colour));
  const Image square = platform::LoadImage("incbin::gfx/square.png", 0);
  ASSERT_TRUE(square);
  ASSERT_EQ(platform::ImageHeight(square), 1024);
  int wrong = 0;
  for (int y = 0; y < 1024; ++y) {
    for (int x = 0; x < 1024; ++x) wrong += Pixel(square, x, y) != colour(x, y);
  }
  EXPECT_EQ(wrong, 0);
}

// A copy of `bytes` of which only about the first `readable` can be read: the pages after them
// are mapped without access, so reading past them ends the process.
class ReadableOnly {
 public:
  ReadableOnly(const Bytes& bytes, std::size_t readable) : size_(bytes.size()) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    readable = (readable + page - 1) / page * page;
    mapped_ = std::max(readable, (size_ + page - 1) / page * page) + page;
    map_ = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map_ == MAP_FAILED) std::abort();
    std::copy(bytes.begin(), bytes.end(), static_cast<unsigned char*>(map_));
    if (mprotect(static_cast<unsigned char*>(map_) + readable, mapped_ - readable, PROT_NONE) != 0) std::abort();
  }
  ~ReadableOnly() { munmap(map_, mapped_); }
  ReadableOnly(const ReadableOnly&) = delete;
  ReadableOnly& operator=(const ReadableOnly&) = delete;
  const unsigned char* data() const { return static_cast<const unsigned char*>(map_); }
  int size() const { return static_cast<int>(size_); }

 private:
  std::size_t size_, mapped_ = 0;
  void* map_ = nullptr;
};

// After the last row only the end of its stream may follow in the image data. A one-pixel picture
// whose image data runs on to inflate to 200 MiB more (a file of 200 KB) took over half a second
// to refuse, 2 MB of it several seconds; now each is refused having read no more than its first
// 16 KiB, and so having inflated no more than about 16 MiB.
TEST_F(ImageTest, ImageDataRunningOnPastTheRowsIsRefusedEarly) {
  auto blank = [](std::uint32_t w, std::uint32_t h, int type, int depth, bool interlaced, std::size_t chunkBytes = 0) {
    png_make::Blank b;
    b.width = w, b.height = h, b.colorType = type, b.bitDepth = depth, b.interlaced = interlaced;
    b.chunkBytes = chunkBytes;
    return b;
  };
  const struct {
    const char* what;
    png_make::Blank layout;
  } layouts[] = {
      {"1 x 1 RGBA", blank(1, 1, PNG_COLOR_TYPE_RGBA, 8, false)},
      {"1 x 1 RGBA in chunks of 8 KiB", blank(1, 1, PNG_COLOR_TYPE_RGBA, 8, false, 8192)},
      {"1 x 1 RGBA in chunks of a byte", blank(1, 1, PNG_COLOR_TYPE_RGBA, 8, false, 1)},
      {"1 x 1 RGBA interlaced", blank(1, 1, PNG_COLOR_TYPE_RGBA, 8, true)},
      {"5 x 3 grey 1-bit interlaced", blank(5, 3, PNG_COLOR_TYPE_GRAY, 1, true)},
      {"3 x 2 palette 2-bit interlaced", blank(3, 2, PNG_COLOR_TYPE_PALETTE, 2, true)},
      {"16 x 16 RGB 16-bit", blank(16, 16, PNG_COLOR_TYPE_RGB, 16, false)},
  };
  int i = 0;
  for (const auto& [what, layout] : layouts) {
    const std::string name = "gfx/whole" + std::to_string(i++) + ".png";
    files.Add(name, png_make::BlankPng(layout));
    const Image img = platform::LoadImage("incbin::" + name, 0);
    ASSERT_TRUE(img) << what << " (whole)";
    EXPECT_EQ(platform::ImageHeight(img), static_cast<int>(layout.height)) << what;
  }
  // The decodes run in one child process: a read past the readable bytes ends it, and as it names
  // each picture before decoding it, the failure shows which one read on.
  EXPECT_EXIT(
      {
        for (const auto& [what, layout] : layouts) {
          png_make::Blank bomb = layout;
          bomb.pastRows = std::int64_t{200} << 20;
          const ReadableOnly png(png_make::BlankPng(bomb), 16 << 10);
          for (bool verified : {true, false}) {
            std::fprintf(stderr, "%s%s\n", what, verified ? "" : ", unverified");
            platform::detail::Picture picture;
            if (platform::detail::DecodePng(png.data(), png.size(), picture, verified)) std::_Exit(1);
          }
        }
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");

  // The rows are counted pass by pass, to the last: a picture whose last row alone (noise, in
  // the seventh pass) takes 8 KiB is not cut short.
  PngLayout noise;
  noise.width = 1024, noise.height = 8, noise.bitDepth = 16, noise.interlaced = true;
  std::mt19937 random(7);
  for (unsigned n = 0; n < 1024 * 8 * 4; ++n) noise.samples.push_back(static_cast<int>(random() >> 16));
  files.Add("gfx/noise.png", fixtures::MakePng(noise));
  const Image img = platform::LoadImage("incbin::gfx/noise.png", 0);
  ASSERT_TRUE(img);
  int wrong = 0;
  for (unsigned n = 0; n < 1024 * 8; ++n) {
    std::array<int, 4> want;
    for (unsigned c = 0; c < 4; ++c) want[c] = noise.samples[n * 4 + c] >> 8;
    wrong += Pixel(img, static_cast<int>(n % 1024), static_cast<int>(n / 1024)) != want;
  }
  EXPECT_EQ(wrong, 0);
}

// The reader has no use for text or colour profiles. Kept by libpng, 64 of them stop the file at
// the chunk cache's limit, and each that inflates is inflated first (a megabyte each here); one
// that does not inflate, or a profile that is not one, stops it too.
TEST_F(ImageTest, TextAndProfileChunksAreSkippedUnread) {
  const Bytes plain = CoordinatePng(8, 8);
  auto times64 = [](const Bytes& chunk) {
    Bytes out;
    for (int i = 0; i < 64; ++i) out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
  };
  const Bytes text = fixtures::Chunk("tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'});
  const struct {
    const char* what;
    Bytes png;
  } cases[] = {
      {"64 tEXt", fixtures::AfterHeader(plain, times64(text))},
      {"64 zTXt of 1 MiB", fixtures::AfterHeader(plain, times64(png_make::CompressedChunk("zTXt", (1u << 20) - 64)))},
      {"64 iTXt of 1 MiB", fixtures::AfterHeader(plain, times64(png_make::CompressedChunk("iTXt", (1u << 20) - 64)))},
      {"a zTXt that does not inflate", fixtures::AfterHeader(plain, fixtures::Chunk("zTXt", {'C', 0, 0, 'n', 'o'}))},
      {"an iCCP of 1 MiB that is no profile", fixtures::AfterHeader(plain, png_make::CompressedChunk("iCCP", 1u << 20))},
  };
  files.Add("gfx/plain.png", plain);
  const Image want = platform::LoadImage("incbin::gfx/plain.png", 0);
  ASSERT_TRUE(want);
  int i = 0;
  for (const auto& [what, png] : cases) {
    const std::string name = "gfx/chunks" + std::to_string(i++) + ".png";
    files.Add(name, png);
    const Image got = platform::LoadImage("incbin::" + name, 0);
    EXPECT_TRUE(got) << what;
    if (got) {
      EXPECT_EQ(got->cells[0].rgba, want->cells[0].rgba) << what;
    }
  }
}

TEST_F(ImageTest, SecondRegistrationDoesNotChangeWhatLoads) {
  EXPECT_EQ(files.Add("gfx/star1.png", CoordinatePng(3, 3)), 1);
  EXPECT_EQ(files.Add("gfx/star1.png", CoordinatePng(5, 5)), 0);
  const Image img = platform::LoadImage("incbin::gfx/star1.png");
  ASSERT_TRUE(img);
  EXPECT_EQ(platform::ImageWidth(img), 3);
}

TEST_F(ImageTest, IdenticalFilesUnderTwoNamesLoadAsTwoImages) {
  files.Add("gfx/a.png", CoordinatePng(3, 3));
  files.Add("gfx/b.png", CoordinatePng(3, 3));
  const Image a = platform::LoadImage("incbin::gfx/a.png");
  const Image b = platform::LoadImage("incbin::gfx/b.png");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(platform::ImageName(b), "incbin::gfx/b.png");
}

TEST_F(ImageTest, UsingAMissingImageStopsWithTheNullObjectError) {
  files.Add("gfx/good.png", CoordinatePng(4, 4));
  const Image good = platform::LoadImage("incbin::gfx/good.png");
  const Image none = platform::LoadImage("incbin::gfx/none.png");
  ASSERT_FALSE(none);
  EXPECT_NULL_OBJECT_EXIT(platform::ImageWidth(none));
  EXPECT_NULL_OBJECT_EXIT(platform::ImageHeight(none));
  EXPECT_NULL_OBJECT_EXIT(platform::ImageFrames(none));
  EXPECT_NULL_OBJECT_EXIT(platform::ImageName(none));
  EXPECT_NULL_OBJECT_EXIT(platform::SetImageHandle(none, 1, 1));
  EXPECT_NULL_OBJECT_EXIT(platform::DrawImage(none, 0, 0));
  EXPECT_NULL_OBJECT_EXIT(platform::ImagesCollide(none, 0, 0, 0, good, 0, 0, 0));
  EXPECT_NULL_OBJECT_EXIT(platform::ImagesCollide(good, 0, 0, 0, none, 0, 0, 0));
}

// Lets the process map only `bytes` more than it maps now. Buffers of 128 KiB and more get mappings
// of their own, so free memory the heap already holds cannot stand in for them.
void LimitAddressSpace(std::size_t bytes) {
  mallopt(M_MMAP_THRESHOLD, 128 << 10);
  malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + bytes;
  setrlimit(RLIMIT_AS, &limit);
}

TEST_F(ImageTest, RunningOutOfMemoryIsAFailedLoad) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers map memory of their own";
#endif
  // 1024 x 1024 transparent pixels (the most a picture may have): 4 MiB decoded, from a few KiB.
  // Made from one buffer, so that making it leaves no free memory in the heap for the loads to use.
  Bytes big;
  ASSERT_TRUE(platform::detail::EncodePng(1024, 1024, std::vector<std::uint8_t>(1024 * 1024 * 4).data(), big));
  files.Add("gfx/big.png", big);
  EXPECT_NULL_OBJECT_EXIT({
    LimitAddressSpace(6u << 20);
    {
      // One cell takes the decoded picture over: 4 MiB fit.
      const Image whole = platform::LoadImage("incbin::gfx/big.png");
      if (!whole || platform::ImageWidth(whole) != 1024) std::exit(3);
    }
    // 64 cells copied out of it need 4 MiB more, which are not there: no image, and its first
    // use stops the program as for any missing image.
    const Image cells = platform::LoadAnimImage("incbin::gfx/big.png", 128, 128, 0, 64);
    platform::ImageWidth(cells);
  });
}

TEST_F(ImageTest, CellBeyondTheImageStopsTheProgram) {
  files.Add("gfx/good.png", CoordinatePng(4, 4));
  const Image good = platform::LoadAnimImage("incbin::gfx/good.png", 2, 2, 0, 4);
  ASSERT_TRUE(good);
  for (int frame : {-1, 4}) {
    EXPECT_EXIT(
        {
          dup2(2, 1);
          platform::DrawImage(good, 0, 0, frame);
        },
        ::testing::ExitedWithCode(1), "beyond");
    EXPECT_EXIT(
        {
          dup2(2, 1);
          platform::ImagesCollide(good, 0, 0, frame, good, 0, 0, 0);
        },
        ::testing::ExitedWithCode(1), "beyond");
  }
}

}  // namespace
