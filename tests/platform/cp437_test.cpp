#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

TEST(Cp437Test, MapsTheGraphicCharacters) {
  EXPECT_EQ(Cp437ToUtf8(0x00), " ");
  EXPECT_EQ(Cp437ToUtf8(0x01), "\u263A");
  EXPECT_EQ(Cp437ToUtf8(0x0D), "\u266A");
  EXPECT_EQ(Cp437ToUtf8(0x1F), "\u25BC");
  EXPECT_EQ(Cp437ToUtf8(0x41), "A");
  EXPECT_EQ(Cp437ToUtf8(0x7F), "\u2302");
  EXPECT_EQ(Cp437ToUtf8(0x80), "\u00C7");
  EXPECT_EQ(Cp437ToUtf8(0xB3), "\u2502");
  EXPECT_EQ(Cp437ToUtf8(0xC4), "\u2500");
  EXPECT_EQ(Cp437ToUtf8(0xDB), "\u2588");
  EXPECT_EQ(Cp437ToUtf8(0xE1), "\u00DF");
  EXPECT_EQ(Cp437ToUtf8(0xFA), "\u00B7");
  EXPECT_EQ(Cp437ToUtf8(0xFF), "\u00A0");
}

// Every code but 00h (a blank like 20h) shows a character of its own, encoded as UTF-8 that
// decodes back to it, and the character leads back to the code.
TEST(Cp437Test, EveryCodeIsADistinctValidCharacter) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    const char32_t c = Cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_GE(c, 0x20u) << code;
    EXPECT_TRUE(seen.insert(c).second) << code;
    EXPECT_EQ(UnicodeToCp437(c), code) << code;
    const std::string_view utf8 = Cp437ToUtf8(static_cast<uint8_t>(code));
    char32_t decoded = 0;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    if (utf8.size() == 1) {
      decoded = lead;
    } else if (utf8.size() == 2) {
      decoded = (lead & 0x1Fu) << 6 | (utf8[1] & 0x3F);
    } else {
      ASSERT_EQ(utf8.size(), 3u);
      decoded = (lead & 0x0Fu) << 12 | (utf8[1] & 0x3F) << 6 | (utf8[2] & 0x3F);
    }
    EXPECT_EQ(decoded, c) << code;
  }
  for (const char32_t none : {U'\u20AC', U'\u00C1', U'\u65E5', U'\U0001F3B5', U'\0'}) {
    EXPECT_EQ(UnicodeToCp437(none), std::nullopt) << static_cast<uint32_t>(none);
  }
}

}  // namespace
}  // namespace platform
