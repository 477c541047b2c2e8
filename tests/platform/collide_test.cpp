// ImagesCollide: opaque pixels (alpha 128 or more) meeting on the screen, placed as drawn.
#include "fixtures.h"

namespace {

using platform::Image;
using platform::ImagesCollide;

class CollideTest : public fixtures::PlatformTest {
 protected:
  // An image from rows of characters: '#' alpha 255, '+' alpha 128, '-' alpha 127, '.' alpha 0.
  Image Shape(const std::vector<std::string>& rows, int cells = 1) {
    const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    const std::string name = "gfx/shape" + std::to_string(count_++) + ".png";
    files.Add(name, fixtures::RgbaPng(w, h, [&](int x, int y) {
      const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      const int a = c == '#' ? 255 : c == '+' ? 128 : c == '-' ? 127 : 0;
      return std::array<int, 4>{255, 255, 255, a};
    }));
    return platform::LoadAnimImage("incbin::" + name, w / cells, h, 0, cells);
  }
  int count_ = 0;
};

TEST_F(CollideTest, OpaqueSquaresMeetOnlyWhenPixelsOverlap) {
  const Image a = Shape({"####", "####", "####", "####"});
  const Image b = Shape({"##", "##"});
  struct Case {
    int x2, y2, hit;
  } cases[] = {
      {0, 0, 1},  {3, 3, 1},  {4, 0, 0},  {0, 4, 0},  {-1, -1, 1},
      {-2, 0, 0}, {-2, -2, 0}, {3, -1, 1}, {100, 100, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ImagesCollide(a, 10, 20, 0, b, 10 + c.x2, 20 + c.y2, 0), c.hit) << c.x2 << "," << c.y2;
    EXPECT_EQ(ImagesCollide(b, 10 + c.x2, 20 + c.y2, 0, a, 10, 20, 0), c.hit) << c.x2 << "," << c.y2;
  }
}

TEST_F(CollideTest, OnlyAlphaOf128OrMoreCounts) {
  const Image dot = Shape({"#"});
  const Image soft = Shape({"-+."});
  EXPECT_EQ(ImagesCollide(dot, 0, 0, 0, soft, 0, 0, 0), 0);   // alpha 127
  EXPECT_EQ(ImagesCollide(dot, 1, 0, 0, soft, 0, 0, 0), 1);   // alpha 128
  EXPECT_EQ(ImagesCollide(dot, 2, 0, 0, soft, 0, 0, 0), 0);   // alpha 0
}

TEST_F(CollideTest, TransparentPartsOfOverlappingImagesDoNotTouch) {
  const Image ring = Shape({"###", "#.#", "###"});
  const Image dot = Shape({"#"});
  EXPECT_EQ(ImagesCollide(ring, 0, 0, 0, dot, 1, 1, 0), 0);
  EXPECT_EQ(ImagesCollide(ring, 0, 0, 0, dot, 2, 1, 0), 1);
  // Two L shapes whose boxes overlap but whose pixels interleave.
  const Image l1 = Shape({"#.", "##"});
  const Image l2 = Shape({"##", ".#"});
  EXPECT_EQ(ImagesCollide(l1, 0, 0, 0, l2, 1, -1, 0), 0);
  EXPECT_EQ(ImagesCollide(l1, 0, 0, 0, l2, 0, 0, 0), 1);
}

TEST_F(CollideTest, EachCellIsTestedOnItsOwn) {
  const Image strip = Shape({"..##"}, 2);  // cell 0 clear, cell 1 opaque
  const Image dot = Shape({"#"});
  EXPECT_EQ(ImagesCollide(strip, 0, 0, 0, dot, 0, 0, 0), 0);
  EXPECT_EQ(ImagesCollide(strip, 0, 0, 0, dot, 1, 0, 0), 0);
  EXPECT_EQ(ImagesCollide(strip, 0, 0, 1, dot, 0, 0, 0), 1);
  EXPECT_EQ(ImagesCollide(strip, 0, 0, 1, dot, 2, 0, 0), 0);
}

TEST_F(CollideTest, HandlesMoveThePlacement) {
  const Image a = Shape({"##", "##"});
  const Image dot = Shape({"#"});
  platform::SetImageHandle(a, 2, 2);  // a now covers 8..9 when placed at 10
  EXPECT_EQ(ImagesCollide(a, 10, 10, 0, dot, 10, 10, 0), 0);
  EXPECT_EQ(ImagesCollide(a, 10, 10, 0, dot, 9, 9, 0), 1);
  EXPECT_EQ(ImagesCollide(a, 10, 10, 0, dot, 8, 8, 0), 1);
  EXPECT_EQ(ImagesCollide(a, 10, 10, 0, dot, 7, 8, 0), 0);
}

TEST_F(CollideTest, CurrentScaleStretchesBothImages) {
  const Image a = Shape({"##", "##"});
  const Image dot = Shape({"#"});
  EXPECT_EQ(ImagesCollide(a, 0, 0, 0, dot, 3, 3, 0), 0);
  platform::SetScale(2, 2);  // a covers 0..4, the dot 3..5
  EXPECT_EQ(ImagesCollide(a, 0, 0, 0, dot, 3, 3, 0), 1);
  EXPECT_EQ(ImagesCollide(a, 0, 0, 0, dot, 4, 3, 0), 0);
  platform::SetScale(0.5f, 0.5f);  // a covers pixel 0 only, as drawn
  EXPECT_EQ(ImagesCollide(a, 0, 0, 0, a, 0, 0, 0), 1);
  EXPECT_EQ(ImagesCollide(a, 0, 0, 0, a, 1, 0, 0), 0);
  // Half a pixel covers no pixel centre, so it is drawn nowhere and meets nothing.
  EXPECT_EQ(ImagesCollide(a, 0, 0, 0, dot, 0, 0, 0), 0);
  platform::SetScale(0, 1);
  EXPECT_EQ(ImagesCollide(a, 0, 0, 0, dot, 0, 0, 0), 0);
  // The scale stretches about the handle.
  platform::SetScale(3, 3);
  platform::SetImageHandle(a, 1, 1);  // a covers -3..3 when placed at 0
  EXPECT_EQ(ImagesCollide(a, 0, 0, 0, dot, -1, -1, 0), 1);  // dot covers -3..0
  EXPECT_EQ(ImagesCollide(a, 0, 0, 0, dot, 1, 1, 0), 1);    // dot covers 0..3 (its handle is 0)
  EXPECT_EQ(ImagesCollide(a, 0, 0, 0, dot, 3, 0, 0), 0);
}

}  // namespace
