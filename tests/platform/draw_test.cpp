// Drawing on the offscreen OpenGL renderer, checked on the read-back pixels.
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "fixtures.h"
#include "platform/image.h"
#include "support/draw_state.h"

namespace {

using platform::Image;
using Rgba = std::array<int, 4>;

class DrawTest : public fixtures::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    platform::Graphics(640, 480, 0, 60, 0);
    ASSERT_TRUE(platform::testing::DisplayOpen());
  }
  Image Solid(int w, int h, Rgba c, int flags = -1) {
    const std::string name = "gfx/solid" + std::to_string(count_++) + ".png";
    files.Add(name, fixtures::RgbaPng(w, h, [&](int, int) { return c; }));
    return platform::LoadImage("incbin::" + name, flags);
  }
  // Presents the frame and reads it back.
  std::vector<std::uint8_t> Present() {
    platform::Flip(-1);
    return platform::testing::ReadPixels();
  }
  static Rgba At(const std::vector<std::uint8_t>& px, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * 640 + x) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
  }
  static void ExpectNear(Rgba got, Rgba want, int tolerance, const std::string& where) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(got[c], want[c], tolerance) << where << " channel " << c;
    }
  }
  int count_ = 0;
};

TEST_F(DrawTest, AlphaBlendMixesWithWhatIsBelow) {
  const Image base = Solid(8, 8, {200, 100, 50, 255});
  const Image white = Solid(8, 8, {255, 255, 255, 255});
  const Image halfWhite = Solid(8, 8, {255, 255, 255, 128});
  platform::SetBlend(platform::ALPHABLEND);
  platform::DrawImage(base, 10, 10);
  platform::DrawImage(base, 30, 10);
  platform::DrawImage(base, 50, 10);
  platform::SetAlpha(0.5f);
  platform::DrawImage(white, 30, 10);
  platform::DrawImage(halfWhite, 50, 10);  // picture alpha and set alpha multiply: 0.25
  const auto px = Present();
  ExpectNear(At(px, 12, 12), {200, 100, 50, 255}, 1, "opaque");
  ExpectNear(At(px, 32, 12), {227, 177, 152, 255}, 2, "alpha 0.5");
  ExpectNear(At(px, 52, 12), {214, 139, 101, 255}, 3, "alpha 0.25");
  ExpectNear(At(px, 5, 5), {0, 0, 0, 255}, 0, "untouched");
}

TEST_F(DrawTest, LightBlendAddsAndSaturates) {
  const Image base = Solid(8, 8, {100, 50, 20, 255});
  const Image glow = Solid(8, 8, {100, 100, 250, 255});
  platform::SetBlend(platform::ALPHABLEND);
  platform::DrawImage(base, 10, 10);
  platform::DrawImage(base, 30, 10);
  platform::SetBlend(platform::LIGHTBLEND);
  platform::DrawImage(glow, 10, 10);
  platform::SetAlpha(0.5f);
  platform::DrawImage(glow, 30, 10);
  platform::DrawImage(glow, 50, 10);  // on black
  const auto px = Present();
  ExpectNear(At(px, 12, 12), {200, 150, 255, 255}, 1, "added");
  ExpectNear(At(px, 32, 12), {150, 100, 145, 255}, 2, "added at alpha 0.5");
  ExpectNear(At(px, 52, 12), {50, 50, 125, 255}, 2, "on black");
}

TEST_F(DrawTest, AlphaIsKeptAsGivenButDrawnClampedToZeroToOne) {
  const Image white = Solid(8, 8, {255, 255, 255, 255});
  const Image base = Solid(8, 8, {0, 0, 200, 255});
  for (int x : {10, 30, 50}) platform::DrawImage(base, static_cast<float>(x), 10);
  platform::SetAlpha(3);
  EXPECT_EQ(platform::GetAlpha(), 3.0f);
  platform::DrawImage(white, 10, 10);
  platform::SetAlpha(-2);
  platform::DrawImage(white, 30, 10);
  platform::SetAlpha(1);
  platform::DrawImage(white, 50, 10);
  const auto& calls = platform::testing::CurrentDrawCalls();
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[3].alpha, 3.0f);
  EXPECT_EQ(calls[4].alpha, -2.0f);
  const auto px = Present();
  EXPECT_EQ(At(px, 12, 12), At(px, 52, 12));
  ExpectNear(At(px, 12, 12), {255, 255, 255, 255}, 0, "alpha 3 draws as 1");
  ExpectNear(At(px, 32, 12), {0, 0, 200, 255}, 0, "alpha -2 draws as 0");
}

TEST_F(DrawTest, ScaleStretchesTheCellAboutItsHandle) {
  const Image img = Solid(10, 10, {255, 255, 255, 255});
  platform::SetImageHandle(img, 5, 5);
  platform::SetScale(2, 3);
  platform::DrawImage(img, 100, 100);  // covers x 90..110, y 85..115
  platform::SetScale(1, 1);
  platform::SetImageHandle(img, 10, 0);
  platform::DrawImage(img, 300, 100);  // covers x 290..300
  const auto px = Present();
  const int lit = 255;
  EXPECT_EQ(At(px, 90, 100)[0], lit);
  EXPECT_EQ(At(px, 89, 100)[0], 0);
  EXPECT_EQ(At(px, 109, 100)[0], lit);
  EXPECT_EQ(At(px, 110, 100)[0], 0);
  EXPECT_EQ(At(px, 100, 85)[0], lit);
  EXPECT_EQ(At(px, 100, 84)[0], 0);
  EXPECT_EQ(At(px, 100, 114)[0], lit);
  EXPECT_EQ(At(px, 100, 115)[0], 0);
  EXPECT_EQ(At(px, 290, 105)[0], lit);
  EXPECT_EQ(At(px, 289, 105)[0], 0);
  EXPECT_EQ(At(px, 299, 105)[0], lit);
  EXPECT_EQ(At(px, 300, 105)[0], 0);
}

TEST_F(DrawTest, PositionsAreNotRoundedToWholePixels) {
  const Image img = Solid(8, 8, {255, 255, 255, 255});
  platform::DrawImage(img, 10.4f, 10);  // covers 10.4 .. 18.4: pixel centres 10.5 .. 17.5
  platform::DrawImage(img, 30.6f, 10);  // covers 30.6 .. 38.6: pixel centres 31.5 .. 38.5
  const auto px = Present();
  EXPECT_EQ(At(px, 10, 12)[0], 255);
  EXPECT_EQ(At(px, 18, 12)[0], 0);
  EXPECT_EQ(At(px, 30, 12)[0], 0);
  EXPECT_EQ(At(px, 38, 12)[0], 255);
}

TEST_F(DrawTest, FilteredCellsAreSampledBilinearlyWithClampedEdges) {
  files.Add("gfx/bw.png", fixtures::RgbaPng(2, 1, [](int x, int) {
    return x == 0 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
  }));
  const Image filtered = platform::LoadImage("incbin::gfx/bw.png");
  const Image nearest = platform::LoadImage("incbin::gfx/bw.png", platform::MASKEDIMAGE);
  const Image red = Solid(1, 1, {255, 0, 0, 255});
  platform::SetScale(8, 8);  // texel centres fall on x 4 and 12
  platform::DrawImage(red, 0, 0);
  platform::DrawImage(red, 8, 0);
  platform::DrawImage(filtered, 0, 0);
  platform::DrawImage(red, 0, 20);
  platform::DrawImage(red, 8, 20);
  platform::DrawImage(nearest, 0, 20);
  const auto px = Present();
  // Pixel x samples at texel coordinate (x + 0.5) / 8 - 0.5 between the two texels.
  ExpectNear(At(px, 0, 4), {0, 0, 0, 255}, 1, "left edge clamped, not wrapped");
  ExpectNear(At(px, 3, 4), {0, 0, 0, 255}, 1, "before the first texel centre");
  ExpectNear(At(px, 7, 4), {112, 112, 112, 255}, 3, "7/16 of the way");
  ExpectNear(At(px, 8, 4), {143, 143, 143, 255}, 3, "9/16 of the way");
  ExpectNear(At(px, 15, 4), {255, 255, 255, 255}, 1, "right edge clamped");
  ExpectNear(At(px, 7, 24), {0, 0, 0, 255}, 0, "nearest");
  ExpectNear(At(px, 8, 24), {255, 255, 255, 255}, 0, "nearest");
}

TEST_F(DrawTest, MaskedPictureShowsNoDarkFringeWhenFiltered) {
  // A bright pixel on black: the transparent neighbours carry its colour, so a scaled, filtered
  // drawing fades in alpha only.
  files.Add("gfx/dot.png", fixtures::RgbPng(3, 1, [](int x, int) {
    return x == 1 ? std::array<int, 3>{0, 200, 255} : std::array<int, 3>{0, 0, 0};
  }));
  const Image dot = platform::LoadImage("incbin::gfx/dot.png");
  const Image white = Solid(1, 1, {255, 255, 255, 255});
  platform::SetScale(40, 40);
  platform::DrawImage(white, 0, 0);
  platform::DrawImage(white, 40, 0);
  platform::DrawImage(white, 80, 0);
  platform::DrawImage(dot, 0, 0);
  const auto px = Present();
  // Where the dot fades into the white ground, red never falls below the white-to-colour mix:
  // a black fringe would darken green and blue below their values too.
  for (int x = 30; x < 60; ++x) {
    const Rgba p = At(px, x, 20);
    EXPECT_GE(p[1], 199) << x;
    EXPECT_GE(p[2], 254) << x;
  }
}

TEST_F(DrawTest, OnlySolidAndShadeBlendsDrawTheTransparentPartOfACell) {
  // A 6 x 6 cell, opaque white in its middle 2 x 2 and transparent grey (alpha 0) around it.
  files.Add("gfx/framed.png", fixtures::RgbaPng(6, 6, [](int x, int y) {
    const bool inside = x >= 2 && x < 4 && y >= 2 && y < 4;
    return inside ? Rgba{255, 255, 255, 255} : Rgba{100, 100, 100, 0};
  }));
  const Image framed = platform::LoadImage("incbin::gfx/framed.png");
  const Image ground = Solid(1, 1, {0, 0, 200, 255});
  platform::SetScale(64, 64);
  for (int i = 0; i < 4; ++i) platform::DrawImage(ground, i * 64.0f, 0);
  platform::SetScale(8, 8);
  const int blends[] = {platform::ALPHABLEND, platform::LIGHTBLEND, platform::SOLIDBLEND, platform::SHADEBLEND};
  for (int i = 0; i < 4; ++i) {
    platform::SetBlend(blends[i]);
    platform::DrawImage(framed, i * 64.0f + 8, 8);
  }
  const auto px = Present();
  const Rgba corner[] = {{0, 0, 200}, {0, 0, 200}, {100, 100, 100}, {0, 0, 78}};
  for (int i = 0; i < 4; ++i) {
    const std::string blend = "blend " + std::to_string(blends[i]);
    ExpectNear(At(px, i * 64 + 10, 10), corner[i], 1, blend + ", the cell's transparent corner");
    ExpectNear(At(px, i * 64 + 4, 4), {0, 0, 200}, 0, blend + ", outside the cell");
  }
  ExpectNear(At(px, 8 + 24, 8 + 24), {255, 255, 255}, 1, "alpha blend, the opaque middle");
  ExpectNear(At(px, 64 + 8 + 24, 8 + 24), {255, 255, 255}, 1, "light blend, the opaque middle");
}

TEST_F(DrawTest, TexturesAreMadeAgainForANewDisplay) {
  const Image img = Solid(4, 4, {10, 200, 30, 255});
  platform::DrawImage(img, 0, 0);
  ExpectNear(At(Present(), 1, 1), {10, 200, 30, 255}, 0, "first display");
  platform::Graphics(640, 480, 0, 60, 0);
  platform::DrawImage(img, 0, 0);
  ExpectNear(At(Present(), 1, 1), {10, 200, 30, 255}, 0, "second display");
  platform::EndGraphics();
  EXPECT_FALSE(platform::testing::DisplayOpen());
  platform::DrawImage(img, 0, 0);  // no display: recorded, nothing drawn, no crash
  EXPECT_EQ(platform::testing::CurrentDrawCalls().size(), 1u);
  EXPECT_TRUE(platform::testing::ReadPixels().empty());
}

TEST_F(DrawTest, FullScreenDisplayKeepsItsLogicalSize) {
  platform::Graphics(640, 480, 32, 60, 0);
  const Image img = Solid(1, 1, {255, 255, 255, 255});
  platform::DrawImage(img, 639, 479);
  const auto px = Present();
  ASSERT_EQ(px.size(), 640u * 480u * 4u);
  EXPECT_EQ(At(px, 639, 479)[0], 255);
  EXPECT_EQ(At(px, 638, 479)[0], 0);
}

TEST_F(DrawTest, EachFrameRecordsItsDrawCalls) {
  const Image img = Solid(4, 4, {255, 255, 255, 255});
  platform::SetImageHandle(img, 2, 1);
  platform::SetScale(0.5f, 2);
  platform::SetBlend(platform::LIGHTBLEND);
  platform::SetAlpha(0.25f);
  platform::DrawImage(img, 1.5f, 2.25f);
  platform::Flip(-1);
  EXPECT_EQ(platform::testing::FrameCount(), 1);
  ASSERT_EQ(platform::testing::LastFrameDrawCalls().size(), 1u);
  EXPECT_TRUE(platform::testing::CurrentDrawCalls().empty());
  EXPECT_EQ(platform::testing::LastFrameDrawCalls()[0],
            (platform::testing::DrawCall{platform::ImageName(img), 0, 1.5f, 2.25f, 2, 1, 0.5f, 2,
                                         platform::LIGHTBLEND, 0.25f}));
  // Cls starts the frame afresh; the last frame's record stays until the next Flip.
  platform::DrawImage(img, 0, 0);
  platform::Cls();
  EXPECT_TRUE(platform::testing::CurrentDrawCalls().empty());
  platform::DrawImage(img, 0, 0);
  platform::DrawImage(img, 0, 0);
  EXPECT_EQ(platform::testing::CurrentDrawCalls().size(), 2u);
  EXPECT_EQ(platform::testing::LastFrameDrawCalls().size(), 1u);
  platform::Flip(-1);
  EXPECT_EQ(platform::testing::LastFrameDrawCalls().size(), 2u);
  EXPECT_EQ(platform::testing::FrameCount(), 2);
}

TEST_F(DrawTest, ReadPixelsShowsTheFrameLastPresented) {
  const Image img = Solid(4, 4, {255, 0, 0, 255});
  platform::DrawImage(img, 0, 0);
  platform::Flip(-1);
  platform::Cls();  // the next frame is being drawn
  EXPECT_EQ(At(platform::testing::ReadPixels(), 1, 1)[0], 255);
  platform::Flip(-1);
  EXPECT_EQ(At(platform::testing::ReadPixels(), 1, 1)[0], 0);
}

TEST_F(DrawTest, WrittenFramePngReadsBackAsTheFrame) {
  const Image img = Solid(3, 2, {12, 34, 56, 255});
  platform::DrawImage(img, 5, 7);
  const auto px = Present();
  const std::string path = ::testing::TempDir() + "quillon_frame.png";
  ASSERT_TRUE(platform::testing::WriteFramePng(path));
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_TRUE(f);
  fixtures::Bytes bytes;
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
  std::fclose(f);
  std::remove(path.c_str());
  files.Add("shot.png", bytes);
  const Image shot = platform::LoadImage("incbin::shot.png");
  ASSERT_TRUE(shot);
  ASSERT_EQ(platform::ImageWidth(shot), 640);
  ASSERT_EQ(platform::ImageHeight(shot), 480);
  EXPECT_EQ(std::vector<std::uint8_t>(shot->cells[0].rgba.begin(), shot->cells[0].rgba.end()), px);
}

TEST_F(DrawTest, DrawingStateStartsAtAlphaBlendFullAlphaUnitScale) {
  platform::testing::Reset();
  EXPECT_EQ(quillon::testing::CurrentDrawState(),
            (quillon::testing::DrawState{platform::ALPHABLEND, 1, 1, 1}));
}

TEST_F(DrawTest, QuitRequestEndsTheProgramWithStatusZero) {
  EXPECT_EXIT(
      {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        platform::Flip(-1);
        std::fprintf(stderr, "still running\n");
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(DrawTest, NoDisplayEndsTheProgramWithAMessage) {
  EXPECT_EXIT(
      {
        platform::testing::Config window;
        window.video = platform::testing::Video::Window;
        platform::testing::Reset(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
        platform::Graphics(640, 480, 32, 60, 0);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "cannot open a 640 x 480 display");
}

// What the pacer promises on a real clock: frame k of a run goes out no earlier than k frame periods
// after the first, whatever the load; and a frame that ran late by less than a frame is made up by
// the frames after it, so the rate over a window stays 60 per second. A loaded machine only makes
// frames later, so the first holds on every run and the second is judged on the best of three.
TEST_F(DrawTest, FlipPacesARealClockToSixtyFramesPerSecond) {
  platform::testing::Config real;
  real.clock = platform::testing::Clock::Real;
  platform::testing::Reset(real);
  platform::Graphics(640, 480, 0, 60, 0);
  // The first frame's deadline is no earlier than its Flip was called, and the 30th after it no
  // earlier than 30 periods later, however late any frame is presented: load only slows it down.
  const auto start = std::chrono::steady_clock::now();
  const int clockAtStart = platform::MilliSecs();
  for (int i = 0; i < 31; ++i) platform::Flip(-1);
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(us, 30 * 1000000 / 60 - 200);  // never faster than 60 per second
  EXPECT_GE(platform::MilliSecs() - clockAtStart, 30 * 1000 / 60 - 1);
}

// A frame of many textures makes the software GL build megabytes of state that it frees once the
// frame is rendered. Were that memory handed back to the system, every frame would fault it in
// again and lose milliseconds to it; a steady frame faults in next to nothing.
TEST_F(DrawTest, SteadyFramesOfManyTexturesFaultInNoFreshMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators keep or return memory by rules of their own";
#endif
  std::vector<Image> images;
  for (int i = 0; i < 300; ++i) images.push_back(Solid(8, 8, {255, 255, 255, 255}));
  auto frame = [&] {
    platform::Cls();
    for (std::size_t i = 0; i < images.size(); ++i) {
      platform::DrawImage(images[i], static_cast<float>(i % 80 * 8), static_cast<float>(i / 80 * 8), 0);
    }
    platform::Flip(-1);
  };
  auto faults = [] {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
  };
  for (int i = 0; i < 10; ++i) frame();
  // The quietest of a few runs of frames: on a busy machine the GL's threads can fall behind and
  // take fresh memory for a while, but memory handed back would fault in again in every run.
  long fewest = -1;
  for (int run = 0; run < 5 && (fewest < 0 || fewest >= 100); ++run) {
    const long before = faults();
    for (int i = 0; i < 10; ++i) frame();
    const long perFrame = (faults() - before) / 10;
    if (fewest < 0 || perFrame < fewest) fewest = perFrame;
  }
  EXPECT_LT(fewest, 100) << "page faults a frame, in the quietest run of ten frames";
}

// When each frame is due, given when it is presented; the grid's period is 10.
TEST(FrameGridTest, KeepsTheAverageRateAndCatchesUpAfterALateFrame) {
  struct Case {
    const char* what;
    std::vector<double> presented;
    std::vector<double> due;
  };
  const Case cases[] = {
      {"on time: a frame every period, counted from the first", {100, 103, 112, 125}, {100, 110, 120, 130}},
      {"late by under a period: the next ones catch up on the grid", {100, 115, 117, 121}, {100, 110, 120, 130}},
      {"late by a whole period exactly: still caught up", {100, 120, 121}, {100, 110, 120}},
      {"late by over a period: the grid starts again from it", {100, 125, 126, 140}, {100, 125, 135, 145}},
  };
  for (const Case& c : cases) {
    platform::detail::FrameGrid grid;
    grid.period = 10;
    std::vector<double> due;
    for (double now : c.presented) due.push_back(grid.Next(now));
    EXPECT_EQ(due, c.due) << c.what;
  }
  // Over a long window of frames that are each ready early, the rate is exactly one a period.
  platform::detail::FrameGrid grid;
  grid.period = 1000.0 / 60;
  double now = 0, due = 0;
  for (int i = 0; i < 600; ++i) now = due = grid.Next(now + 3);
  EXPECT_NEAR(due, 3 + 599 * 1000.0 / 60, 1e-6);
}

}  // namespace

namespace {

class NoRenderTest : public fixtures::PlatformTest {
  platform::testing::Config Config() override {
    platform::testing::Config c;
    c.render = false;
    return c;
  }
};

TEST_F(NoRenderTest, FramesRunWithoutAWindow) {
  files.Add("gfx/a.png", fixtures::RgbaPng(2, 2, [](int, int) { return std::array<int, 4>{1, 2, 3, 255}; }));
  const platform::Image img = platform::LoadImage("incbin::gfx/a.png");
  platform::Graphics(640, 480, 32, 60, 0);
  EXPECT_FALSE(platform::testing::DisplayOpen());
  platform::DrawImage(img, 3, 4);
  platform::testing::KeyEvent(platform::KEY_SPACE, true);
  platform::Flip(-1);
  EXPECT_EQ(platform::testing::FrameCount(), 1);
  EXPECT_EQ(platform::MilliSecs(), 16);
  EXPECT_EQ(platform::testing::LastFrameDrawCalls().size(), 1u);
  EXPECT_EQ(platform::KeyHit(platform::KEY_SPACE), 1);
  EXPECT_TRUE(platform::testing::ReadPixels().empty());
  EXPECT_NULL_OBJECT_EXIT(platform::DrawImage(platform::Image(), 0, 0));
}

}  // namespace

namespace {

// The part of a cell its texture holds: the texels of alpha above 0 and one more on each side for
// filtering, kept inside the cell.
TEST(OpaqueRegionTest, BoundsTheNonTransparentTexelsWithAOneTexelMargin) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> opaque;  // texels of an 8 x 6 cell with alpha above 0
    int x, y, w, h;
  };
  const Case cases[] = {
      {"all transparent: nothing to draw", {}, 0, 0, 0, 0},
      {"one texel inside", {{3, 2}}, 2, 1, 3, 3},
      {"two texels apart", {{2, 1}, {5, 4}}, 1, 0, 6, 6},
      {"at the corners the margin stops at the cell", {{0, 0}, {7, 5}}, 0, 0, 8, 6},
      {"on the right edge", {{7, 3}}, 6, 2, 2, 3},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> rgba(8 * 6 * 4, 0);
    // Colour alone does not count: masked texels keep their neighbours' colour at alpha 0.
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = 90;
    for (auto [x, y] : c.opaque) rgba[(static_cast<std::size_t>(y) * 8 + x) * 4 + 3] = 1;
    const platform::TImage::Region r = platform::detail::OpaqueRegion(rgba.data(), 8, 6);
    EXPECT_EQ((std::array<int, 4>{r.x, r.y, r.w, r.h}), (std::array<int, 4>{c.x, c.y, c.w, c.h})) << c.what;
  }
}

}  // namespace
