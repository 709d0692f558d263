/*
 * Pins the text the host shows for a player's state, as a status row and as a title. The status
 * tests start from Playing(), change a few fields and compare the result, which Utf8() turns into
 * plain ASCII. Names come from song files, so control characters and broken UTF-8 have to be
 * replaced before a terminal gets them.
 */
#include "host/controls/status_text.h"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

using platform::kNanosecondsPerSecond;

PlayerStatus Playing() {
  PlayerStatus status;
  status.playback = Playback::kPlaying;
  status.song = "/music/crystals.669";
  status.title = "Crystals...";
  // One nanosecond short of 84 s still shows as 1:23, so times round down.
  status.position = 83 * kNanosecondsPerSecond + 999'999'999;
  status.length = 296 * kNanosecondsPerSecond;
  return status;
}

std::string Utf8(const std::u32string& line) {
  std::string out;
  for (const char32_t c : line) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      // Other characters appear as their decimal code: U+FFFD as <65533>, U+2026 as <8230>.
      out += "<" + std::to_string(static_cast<uint32_t>(c)) + ">";
    }
  }
  return out;
}

TEST(StatusTextTest, SaysWhatPlaysWhereAndWhatIsHeard) {
  struct Case {
    const char* name;
    PlayerStatus status;
    const char* line;
  };
  PlayerStatus paused = Playing();
  paused.playback = Playback::kPaused;
  // The index counts from 0, so 2 of 12 shows as 3/12.
  paused.place = ListPlace{2, 12};
  // Bit 0 is voice 1: 0x12 has bits 1 and 4 set, hence "muted 2 5".
  paused.muted = 0x12;
  PlayerStatus solo = Playing();
  // Only bit 2 is clear, so one voice is heard and the line says "solo 3" instead of listing seven
  // mutes.
  solo.muted = 0xFB;
  solo.length.reset();
  solo.position = 3725 * kNanosecondsPerSecond;
  PlayerStatus untitled = Playing();
  // A title equal to the file name is shown once, without the name in brackets.
  untitled.title = "crystals.669";
  untitled.solo_pending = true;
  PlayerStatus hostile = Playing();
  hostile.song = "/music/a\x1b]2;x\x07\xff.669";
  hostile.title = "\x1b[2J\xc2\x9b!\xf0\x9f\x8e\xb5";
  for (const Case& c : {
           Case{"playing", Playing(), "Playing 1:23 / 4:56  Crystals... (crystals.669)"},
           Case{"paused", paused,
                "Paused 1:23 / 4:56  3/12  Crystals... (crystals.669)  muted 2 5"},
           Case{"solo, an hour in", solo, "Playing 1:02:05  Crystals... (crystals.669)  solo 3"},
           Case{"untitled", untitled, "Playing 1:23 / 4:56  crystals.669  solo: 1-8?"},
           Case{"nothing", PlayerStatus{},
                "Stopped  (Space pause, , . seek, 1-8 mute, s solo; see --help)"},
           // Control characters of names, C1 as well, and characters beyond the BMP.
           Case{"hostile names", hostile,
                "Playing 1:23 / 4:56  ?[2J?!<65533> (a?]2;x?<65533>.669)"},
       }) {
    EXPECT_EQ(Utf8(StatusLine(c.status)), c.line) << c.name;
  }
  EXPECT_EQ(StatusTitle(PlayerStatus{}), "ZUNDA Norkel - Stopped");
  EXPECT_EQ(StatusTitle(hostile).find_first_of("\x1b\x07"), std::string::npos);
}

// A name too long for the terminal's row is cut, so that what is heard still shows after it; the
// title keeps it whole.
TEST(StatusTextTest, ALongNameLeavesRoomForWhatIsHeard) {
  PlayerStatus status = Playing();
  status.place = ListPlace{2, 12};
  status.song = "/music/remix-1.2.669";
  status.title = "-remix-1.2- (669 Extended)";
  status.muted = 0x52;
  status.solo_pending = true;
  const std::string line = Utf8(StatusLine(status));
  EXPECT_EQ(line,
            "Playing 1:23 / 4:56  3/12  -remix-1.2- (669 Extended<8230>  muted 2 5 7  solo: 1-8?");
  // Counted in code points, where the ellipsis is one, not the six characters Utf8() writes for
  // it.
  EXPECT_EQ(StatusLine(status).size(), kStatusRowWidth);
  EXPECT_NE(StatusTitle(status).find("(remix-1.2.669)  muted 2 5 7  solo: 1-8?"),
            std::string::npos);
  // With nothing to show after it, the same name fits whole.
  status.muted = 0;
  status.solo_pending = false;
  EXPECT_EQ(Utf8(StatusLine(status)),
            "Playing 1:23 / 4:56  3/12  -remix-1.2- (669 Extended) (remix-1.2.669)");
}

// Each undecodable byte gives its own U+FFFD, so the three-byte surrogate gives three, and the "|"
// after it is kept.
TEST(StatusTextTest, DecodesUtf8AndReplacesWhatIsNot) {
  EXPECT_EQ(DecodeUtf8("a\xc3\xa9\xe2\x99\xaa\xf0\x9f\x8e\xb5"), U"a\u00e9\u266a\U0001F3B5");
  // A lone continuation byte, a cut sequence, an overlong slash, a surrogate.
  EXPECT_EQ(DecodeUtf8("\x80|\xe2\x99|\xc0\xaf|\xed\xa0\x80"),
            U"\uFFFD|\uFFFD\uFFFD|\uFFFD\uFFFD|\uFFFD\uFFFD\uFFFD");
}

}  // namespace
}  // namespace host
