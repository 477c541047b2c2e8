// A cell's decoded pixels go once its texture is made: collisions, later textures and what tests
// read still work from what is kept.
#include "fixtures.h"
#include "platform/image.h"

namespace {

using platform::Image;
using Rgba = std::array<int, 4>;

// Three 4 x 4 cells side by side: '#' alpha 255, '+' alpha 128, '-' alpha 127, '.' alpha 0 (its
// colour still drawn by the solid blend). Each cell has its own colour.
const std::vector<std::string> kCells = {
    "#+..|.##.|....",
    "#-..|####|....",
    "..+.|.##.|....",
    "...#|.#..|....",
};
constexpr int kSide = 4;
constexpr Rgba kColour[3] = {{250, 20, 20, 0}, {20, 250, 20, 0}, {20, 20, 250, 0}};

Rgba Texel(int cell, int x, int y) {
  const char c = kCells[static_cast<std::size_t>(y)][static_cast<std::size_t>(cell * (kSide + 1) + x)];
  Rgba p = kColour[cell];
  p[3] = c == '#' ? 255 : c == '+' ? 128 : c == '-' ? 127 : 0;
  return p;
}

class PixelsAfterUploadTest : public fixtures::PlatformTest {
 protected:
  // Nearest sampling, so that a drawn texel's middle shows exactly that texel.
  Image Strip(int flags = platform::MASKEDIMAGE) {
    const std::string name = "gfx/strip" + std::to_string(count_++) + ".png";
    files.Add(name, fixtures::RgbaPng(3 * kSide, kSide, [](int x, int y) { return Texel(x / kSide, x % kSide, y); }));
    return platform::LoadAnimImage("incbin::" + name, kSide, kSide, 0, 3, flags);
  }
  Image Dot() {
    files.Add("gfx/dot.png", fixtures::RgbaPng(1, 1, [](int, int) { return Rgba{255, 255, 255, 255}; }));
    return platform::LoadImage("incbin::gfx/dot.png");
  }
  // Whether a dot drawn at every offset around a cell meets it, as the cell's texels say and as
  // ImagesCollide answers.
  static void ExpectCollisionsOf(const Image& strip, int cell, const Image& dot, const std::string& what) {
    for (int dy = -1; dy <= kSide; ++dy) {
      for (int dx = -1; dx <= kSide; ++dx) {
        const bool inside = dx >= 0 && dy >= 0 && dx < kSide && dy < kSide;
        const int want = inside && Texel(cell, dx, dy)[3] >= 128 ? 1 : 0;
        EXPECT_EQ(platform::ImagesCollide(strip, 100, 50, cell, dot, 100 + dx, 50 + dy, 0), want)
            << what << ", cell " << cell << " at " << dx << "," << dy;
      }
    }
  }
  // Draws the cell at 8 times its size at (x, 0) under `blend` on the frame being drawn.
  static void DrawBig(const Image& strip, int cell, float x, int blend) {
    platform::SetScale(8, 8);
    platform::SetBlend(blend);
    platform::DrawImage(strip, x, 0, cell);
    platform::SetScale(1, 1);
    platform::SetBlend(platform::ALPHABLEND);
  }
  // The read-back frame shows the cell as drawn by DrawBig at (x, 0): each texel's centre pixel.
  static void ExpectDrawn(const std::vector<std::uint8_t>& px, int cell, int x, int blend, const std::string& what) {
    ASSERT_EQ(px.size(), 640u * 480u * 4u);
    for (int ty = 0; ty < kSide; ++ty) {
      for (int tx = 0; tx < kSide; ++tx) {
        const Rgba t = Texel(cell, tx, ty);
        const std::size_t i = (static_cast<std::size_t>(ty * 8 + 4) * 640 + static_cast<std::size_t>(x + tx * 8 + 4)) * 4;
        // On black: the alpha blend shows colour times alpha, the solid blend the colour itself.
        const double a = blend == platform::SOLIDBLEND ? 1.0 : t[3] / 255.0;
        for (int c = 0; c < 3; ++c) {
          EXPECT_NEAR(px[i + c], t[c] * a, 2) << what << ", cell " << cell << " texel " << tx << "," << ty << " channel " << c;
        }
      }
    }
  }
  int count_ = 0;
};

TEST_F(PixelsAfterUploadTest, ACellLetsItsPixelsGoWhenItsTextureIsMade) {
  const long long before = platform::testing::DecodedPixelBytes();
  const Image strip = Strip();
  constexpr long long kCell = kSide * kSide * 4;
  EXPECT_EQ(platform::testing::DecodedPixelBytes() - before, 3 * kCell) << "the picture itself is gone once cut";
  platform::Graphics(640, 480, 0, 60, 0);
  platform::DrawImage(strip, 0, 0, 1);
  EXPECT_EQ(platform::testing::DecodedPixelBytes() - before, 2 * kCell);
  EXPECT_TRUE(strip->cells[1].rgba.empty());
  EXPECT_EQ(strip->cells[0].rgba.size(), static_cast<std::size_t>(kCell)) << "a cell not drawn keeps its own";
  // A transparent cell has nothing to upload and nothing of it is ever drawn under these blends.
  platform::DrawImage(strip, 0, 0, 2);
  EXPECT_EQ(platform::testing::DecodedPixelBytes() - before, kCell);
  // Drawn again, the cell needs nothing decoded.
  platform::DrawImage(strip, 0, 0, 1);
  platform::Flip(-1);
  EXPECT_EQ(platform::testing::DecodedPixelBytes() - before, kCell);
}

TEST_F(PixelsAfterUploadTest, WithoutRenderingEveryCellKeepsItsPixels) {
  for (bool render : {false, true}) {
    platform::testing::Config config;
    config.render = render;
    platform::testing::Reset(config);
    const Image strip = Strip();
    platform::Graphics(640, 480, 0, 60, 0);  // no display at all when not rendering
    platform::DrawImage(strip, 0, 0, 0);
    platform::Flip(-1);
    EXPECT_EQ(strip->cells[0].rgba.empty(), render) << (render ? "rendering" : "not rendering");
  }
}

TEST_F(PixelsAfterUploadTest, CollisionsReadTheSameTexelsBeforeAndAfterTheUpload) {
  const Image dot = Dot();
  const Image strip = Strip();
  platform::Graphics(640, 480, 0, 60, 0);
  // Cell 1 never drawn; cell 0 drawn and then collided; cell 2 (transparent) drawn after its
  // siblings were uploaded.
  ExpectCollisionsOf(strip, 1, dot, "never drawn");
  platform::DrawImage(strip, 0, 0, 0);
  ExpectCollisionsOf(strip, 0, dot, "drawn before its first collision");
  ExpectCollisionsOf(strip, 1, dot, "its sibling drawn");
  platform::DrawImage(dot, 0, 0, 0);  // the dot's own pixels go too
  platform::DrawImage(strip, 0, 0, 1);
  platform::DrawImage(strip, 0, 0, 2);
  for (int cell = 0; cell < 3; ++cell) ExpectCollisionsOf(strip, cell, dot, "every cell drawn");
}

TEST_F(PixelsAfterUploadTest, TexturesMadeAfterThePixelsWentShowTheCell) {
  const Image strip = Strip();
  platform::Graphics(640, 480, 0, 60, 0);
  // Cell 0 first; cell 1 drawn for the first time after its sibling was uploaded; cell 0 again
  // under the solid blend, which needs a texture of every texel after its pixels went.
  DrawBig(strip, 0, 0, platform::ALPHABLEND);
  platform::Flip(-1);
  DrawBig(strip, 1, 100, platform::ALPHABLEND);
  DrawBig(strip, 0, 200, platform::SOLIDBLEND);
  platform::Flip(-1);
  const auto px = platform::testing::ReadPixels();
  ExpectDrawn(px, 1, 100, platform::ALPHABLEND, "first drawn after its sibling");
  ExpectDrawn(px, 0, 200, platform::SOLIDBLEND, "solid after alpha");
  EXPECT_TRUE(strip->cells[0].rgba.empty()) << "decoded again for the new texture, and let go again";
  // A new display: every texture is made again, from a decode.
  platform::Graphics(640, 480, 0, 60, 0);
  DrawBig(strip, 0, 0, platform::ALPHABLEND);
  DrawBig(strip, 1, 100, platform::SOLIDBLEND);
  platform::Flip(-1);
  const auto again = platform::testing::ReadPixels();
  ExpectDrawn(again, 0, 0, platform::ALPHABLEND, "on a new display");
  ExpectDrawn(again, 1, 100, platform::SOLIDBLEND, "solid on a new display");
}

}  // namespace
