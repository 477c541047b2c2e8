// The embedded store: registration, "incbin::" names, read-only streams.
#include "fixtures.h"

namespace {

using fixtures::Bytes;
using platform::OpenStream;
using platform::Stream;

// Each test works on the fixture's `files` store, where Add returns 1 when it registers a new name
// and 0 when the name is already registered.
class StoreTest : public fixtures::PlatformTest {};

TEST_F(StoreTest, FirstRegistrationOfANameStaysInForce) {
  EXPECT_EQ(files.Add("gfx/star1.png", Bytes{1, 2, 3}), 1);
  // The second Add of the same name returns 0 and changes nothing: the open below still sees the
  // first three bytes.
  EXPECT_EQ(files.Add("gfx/star1.png", Bytes{9, 9}), 0);
  EXPECT_EQ(files.Add("gfx/star2.png", Bytes{9, 9}), 1);
  Stream s;
  ASSERT_TRUE(OpenStream("incbin::gfx/star1.png", s));
  ASSERT_EQ(s.size, 3);
  EXPECT_EQ(s.data[0], 1);
  EXPECT_EQ(s.data[2], 3);
}

TEST_F(StoreTest, StreamsReferToTheRegisteredBytes) {
  static const unsigned char bytes[] = {7, 8, 9, 10};
  // Registering directly rather than through `files` lets the test compare the stream's pointer
  // with this static array.
  ASSERT_EQ(platform::IncbinRegister("sfx/a.wav", bytes, 4), 1);
  Stream s;
  ASSERT_TRUE(OpenStream("incbin::sfx/a.wav", s));
  EXPECT_EQ(s.data, bytes);  // nothing copied
  EXPECT_EQ(s.size, 4);
}

// The protocol word matches in any case, but the name after "::" must match byte for byte, so case
// changes, a trailing space, a single colon, a leading slash or an empty name all fail.
TEST_F(StoreTest, ProtocolWordInAnyCaseNameExact) {
  files.Add("gfx2/titulo.png", Bytes{1});
  struct Case {
    const char* url;
    bool found;
  } cases[] = {
      {"incbin::gfx2/titulo.png", true},  {"INCBIN::gfx2/titulo.png", true},
      {"InCbIn::gfx2/titulo.png", true},  {"incbin::gfx2/Titulo.png", false},
      {"incbin::GFX2/titulo.png", false}, {"incbin::gfx2/titulo.png ", false},
      {"incbin:gfx2/titulo.png", false},  {"gfx2/titulo.png", false},
      {"file::gfx2/titulo.png", false},   {"incbin::", false},
      {"incbin::/gfx2/titulo.png", false},
  };
  for (const Case& c : cases) {
    Stream s;
    EXPECT_EQ(OpenStream(c.url, s), c.found) << c.url;
    // A failed open must leave data null rather than a stale pointer.
    if (!c.found) {
      EXPECT_EQ(s.data, nullptr) << c.url;
    }
  }
}

// Only the first "::" ends the protocol word, so the whole of "a::b" is the name, and "a" alone
// was never registered.
TEST_F(StoreTest, NameSplitsAtTheFirstDoubleColon) {
  files.Add("a::b", Bytes{5});
  Stream s;
  EXPECT_TRUE(OpenStream("incbin::a::b", s));
  EXPECT_FALSE(OpenStream("incbin::a", s));
}

TEST_F(StoreTest, OpeningForWritingGivesNoStream) {
  files.Add("gfx/x.png", Bytes{1});
  Stream s;
  // The third argument asks for a writable stream, which the read-only store refuses.
  EXPECT_FALSE(OpenStream("incbin::gfx/x.png", s, true));
  EXPECT_EQ(s.data, nullptr);
  EXPECT_TRUE(OpenStream("incbin::gfx/x.png", s, false));
}

// Only successful opens are logged, by name without the protocol word, in call order and with
// repeats.
TEST_F(StoreTest, OpenLogListsNamesOpenedInOrder) {
  files.Add("b", Bytes{1});
  files.Add("a", Bytes{1});
  Stream s;
  OpenStream("incbin::a", s);
  OpenStream("incbin::missing", s);
  OpenStream("INCBIN::b", s);
  OpenStream("incbin::a", s);
  EXPECT_EQ(platform::testing::StoreOpenLog(), (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(StoreTest, ResetEmptiesTheStore) {
  files.Add("a", Bytes{1});
  // Reset drops both the registrations and the open log, so a name can be added again.
  platform::testing::Reset();
  Stream s;
  EXPECT_FALSE(OpenStream("incbin::a", s));
  EXPECT_TRUE(platform::testing::StoreOpenLog().empty());
  EXPECT_EQ(files.Add("a", Bytes{2}), 1);
}

}  // namespace
