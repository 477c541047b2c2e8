// Built-in pictures: verified when the build embeds them, then decoded ahead on worker threads
// without their checksums; every other file is decoded and verified at its load.
#include "fixtures.h"

#include <algorithm>

#include "platform/builtin_assets.h"
#include "platform/image.h"
#include "platform/internal.h"

namespace {

using fixtures::Bytes;
using platform::BuiltInFile;
using platform::Image;

class BuiltInPicturesTest : public fixtures::PlatformTest {};

std::vector<BuiltInFile> Pictures() {
  std::vector<BuiltInFile> out;
  for (const BuiltInFile& f : platform::BuiltInFiles()) {
    if (f.name.ends_with(".png")) out.push_back(f);
  }
  return out;
}

void ExpectSamePixels(const Image& img, const platform::detail::Picture& want, const std::string& what) {
  ASSERT_TRUE(img) << what;
  ASSERT_EQ(platform::ImageFrames(img), 1) << what;
  ASSERT_EQ(platform::ImageWidth(img), want.width) << what;
  ASSERT_EQ(platform::ImageHeight(img), want.height) << what;
  const auto& got = img->cells[0].rgba;  // loaded unmasked (flags 0): the decoded pixels as they are
  EXPECT_TRUE(std::equal(got.begin(), got.end(), want.pixels.begin(), want.pixels.end())) << what;
}

TEST_F(BuiltInPicturesTest, DecodedAheadTheyLoadAsTheVerifiedDecodeInAnyOrder) {
  std::vector<BuiltInFile> files = Pictures();
  ASSERT_GT(files.size(), 1u);
  std::vector<platform::detail::Picture> verified(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    ASSERT_TRUE(platform::detail::DecodePng(files[i].data, files[i].size, verified[i])) << files[i].name;
  }
  for (const BuiltInFile& f : files) platform::IncbinRegister(f.name, f.data, f.size);
  platform::DecodeBuiltInPictures(platform::BuiltInFiles());
  // Backwards, the last one twice: a load may come before, during or after its picture's decode,
  // and a second load decodes it again.
  for (std::size_t i = files.size(); i-- > 0;) {
    ExpectSamePixels(platform::LoadImage("incbin::" + files[i].name, 0), verified[i], files[i].name);
  }
  ExpectSamePixels(platform::LoadImage("incbin::" + files[0].name, 0), verified[0], files[0].name + " again");

  // Ended half-way, by a reset: the next start and its loads still give every picture.
  platform::DecodeBuiltInPictures(platform::BuiltInFiles());
  platform::testing::Reset();
  platform::DecodeBuiltInPictures(platform::BuiltInFiles());
  for (const BuiltInFile& f : files) platform::IncbinRegister(f.name, f.data, f.size);
  ExpectSamePixels(platform::LoadImage("incbin::" + files[1].name, 0), verified[1], files[1].name + " after a reset");
}

TEST_F(BuiltInPicturesTest, OnlyBuiltInBytesSkipTheirChecksums) {
  const BuiltInFile star = *std::find_if(platform::BuiltInFiles().begin(), platform::BuiltInFiles().end(),
                                         [](const BuiltInFile& f) { return f.name == "gfx/star1.png"; });
  // The same bytes with one image-data CRC byte changed, held outside the program's table.
  Bytes damaged(star.data, star.data + star.size);
  damaged[damaged.size() - 13] ^= 0x01;  // the last CRC before IEND's 12 bytes
  platform::DecodeBuiltInPictures(platform::BuiltInFiles());
  platform::IncbinRegister(star.name, star.data, star.size);
  files.Add("gfx/copy.png", damaged);
  EXPECT_TRUE(platform::LoadImage("incbin::" + star.name));
  EXPECT_FALSE(platform::LoadImage("incbin::gfx/copy.png"));
  platform::detail::Picture picture;
  EXPECT_TRUE(platform::detail::DecodePng(damaged.data(), static_cast<int>(damaged.size()), picture, false))
      << "unverified, the changed CRC goes unseen";
}

// Replaces the 4 bytes at `at` and fixes the CRC of the chunk [start, start + 8 + length).
void Patch(Bytes& png, std::size_t start, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) png[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
  const std::uint32_t length = std::uint32_t{png[start]} << 24 | std::uint32_t{png[start + 1]} << 16 |
                               std::uint32_t{png[start + 2]} << 8 | png[start + 3];
  const uLong crc = crc32(crc32(0, nullptr, 0), &png[start + 4], length + 4);
  for (int i = 0; i < 4; ++i) png[start + 8 + length + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
}

TEST(PngChecksumsTest, TheBuildsCheckFindsEveryKindOfDamage) {
  const Bytes good = fixtures::AfterHeader(
      fixtures::RgbaPng(16, 9, [](int x, int y) { return std::array<int, 4>{x * 16, y * 28, 5, 200}; }),
      fixtures::Chunk("tEXt", {'T', 'i', 't', 'l', 'e', 0, 'q'}));
  // Layout: signature 8, IHDR 25, tEXt 19, IDAT from 52, IEND the last 12.
  const std::size_t idat = 52;
  ASSERT_EQ(std::string(good.begin() + idat + 4, good.begin() + idat + 8), "IDAT");
  const std::uint32_t idatLength = std::uint32_t{good[idat + 2]} << 8 | good[idat + 3];
  ASSERT_EQ(idat + 12 + idatLength + 12, good.size());
  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  auto changed = [&](std::size_t at) {
    Bytes b = good;
    b[at] ^= 0x10;
    return b;
  };
  cases.push_back({"header CRC", changed(29)});
  cases.push_back({"text CRC (an extra chunk)", changed(48)});
  cases.push_back({"text byte", changed(45)});
  cases.push_back({"image data CRC", changed(idat + 8 + idatLength)});
  cases.push_back({"end CRC", changed(good.size() - 1)});
  {  // Adler-32 wrong, every CRC right: only the zlib stream's own check sees it.
    Bytes b = good;
    const std::size_t adler = idat + 8 + idatLength - 4;
    Patch(b, idat, adler, (std::uint32_t{b[adler]} << 24 | std::uint32_t{b[adler + 1]} << 16 |
                           std::uint32_t{b[adler + 2]} << 8 | b[adler + 3]) ^ 0x00010000u);
    cases.push_back({"Adler-32", b});
  }
  cases.push_back({"cut before the end", Bytes(good.begin(), good.end() - 12)});
  cases.push_back({"cut in the image data", Bytes(good.begin(), good.begin() + idat + 20)});
  {
    Bytes b = good;
    b.push_back(0);
    cases.push_back({"a byte after the end", b});
  }
  {
    Bytes b(good.begin(), good.begin() + 8);
    b.insert(b.end(), good.begin() + 33, good.begin() + 52);  // text before the header
    b.insert(b.end(), good.begin() + 8, good.begin() + 33);
    b.insert(b.end(), good.begin() + 52, good.end());
    cases.push_back({"header not first", b});
  }
  {
    Bytes b = good;
    b[1] = 'Q';
    cases.push_back({"signature", b});
  }
  EXPECT_TRUE(platform::detail::PngChecksumsHold(good.data(), good.size()));
  for (const Case& c : cases) EXPECT_FALSE(platform::detail::PngChecksumsHold(c.bytes.data(), c.bytes.size())) << c.what;
  // Every checksum right, but the image data inflates to more or fewer bytes than the header's
  // rows take, interlaced or not: past them it is not inflated further (200 MiB of it once took
  // over half a second and passed).
  const struct {
    std::uint32_t width, height;
    int colorType, bitDepth;
    bool interlaced;
  } layouts[] = {
      {1, 1, PNG_COLOR_TYPE_RGBA, 8, false},          {5, 3, PNG_COLOR_TYPE_GRAY, 1, true},
      {3, 2, PNG_COLOR_TYPE_PALETTE, 2, true},         {16, 9, PNG_COLOR_TYPE_RGB, 16, true},
      {7, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
  };
  for (const auto& layout : layouts) {
    png_make::Blank blank;
    blank.width = layout.width, blank.height = layout.height, blank.colorType = layout.colorType;
    blank.bitDepth = layout.bitDepth, blank.interlaced = layout.interlaced;
    const std::string what = std::to_string(layout.width) + " x " + std::to_string(layout.height) +
                             (layout.interlaced ? " interlaced, " : ", ") + "colour type " +
                             std::to_string(layout.colorType) + ", inflating past its rows by ";
    for (std::int64_t past : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, std::int64_t{200} << 20}) {
      blank.pastRows = past;
      const Bytes png = png_make::BlankPng(blank);
      EXPECT_EQ(platform::detail::PngChecksumsHold(png.data(), png.size()), past == 0) << what << past;
    }
  }
  // Every embedded picture passed this check when the build embedded it.
  for (const BuiltInFile& f : Pictures()) {
    EXPECT_TRUE(platform::detail::PngChecksumsHold(f.data, static_cast<std::size_t>(f.size))) << f.name;
  }
}

}  // namespace
