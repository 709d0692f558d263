// The sample-information screen: the file name, the song text, the eight statistics and the
// sample list that Up and Down scroll until Esc.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/keyboard.h"
#include "playback/playback_data.h"
#include "screen_fixture.h"
#include "screens/screen_data.h"
#include "screens/screen_image.h"
#include "screens/song_panel.h"
#include "shared/shared_data.h"

namespace screens_test {
namespace {

// Each pair is the character and the scan code. The arrows have character 0, so the scan code
// alone tells Up from Down.
constexpr platform::KeyCode kUp{0x00, 0x48};
constexpr platform::KeyCode kDown{0x00, 0x50};
constexpr platform::KeyCode kEsc{0x1B, 0x01};
constexpr platform::KeyCode kEnter{0x0D, 0x1C};
constexpr platform::KeyCode kLetter{'a', 0x1E};

// Runs the sample-information screen on the fixture song. The constructor adds the file name and
// size, which SetUpFixtureSong leaves unset.
class SampleInfo : public ScreenTest {
 protected:
  SampleInfo() {
    SetUpFixtureSong();
    std::strcpy(shared_ds.SongFileName, "FIXTURE.669");
    playback_ds.ModuleFileSize = 26618;
  }

  // The count goes into the header as given, but names are written to records 0 to 64 alone, so a
  // test may ask for more samples than there are records.
  void SetSamples(uint8_t count) {
    playback_ds.ModuleHeader.SampleCount = count;
    for (uint8_t i = 0; i < count && i < 65; ++i) {
      char name[14];
      std::snprintf(name, sizeof(name), "sample %02X", i);
      NameSample(i, name);
    }
  }

  // Screen image 2, then the screen with these keys typed; an Esc ends the list.
  void Run(std::vector<platform::KeyCode> keys) {
    // SampleInfoScreen reads keys until Esc, so they must be queued beforehand and end with one;
    // without it the call would not return. The capacity check counts this Esc too.
    keys.push_back(kEsc);
    ASSERT_LE(keys.size(), platform::Keyboard::kCapacity);
    for (const auto& key : keys) tm_->keyboard().Push(key);
    ShowScreen(kSampleInfoScreen);
    SampleInfoScreen();
    EXPECT_TRUE(tm_->keyboard().empty());
  }

  std::string Statistic(int row) const {
    std::string value = Text(row, 35, 17);
    return value.substr(0, value.find(' '));
  }
};

TEST_F(SampleInfo, GoldenPageOfTheFixtureSong) {
  Run({});
  ExpectGoldenPage(tm_.machine(), "sample_info_fixture");
}

TEST_F(SampleInfo, ScrollingTheSampleList) {
  struct Case {
    uint8_t samples;
    std::vector<platform::KeyCode> keys;
    uint8_t top;
  };
  // The top stops at samples - 20, or at 0 for shorter lists: 21 samples stop at 1, 30 at 10. With
  // 64 the limit is 44, so 14 Downs give 14. In the mixed case three Downs, an Up, two ignored
  // keys and a Down give 3.
  const std::vector<Case> cases = {
      {3, {kDown, kDown}, 0},
      {20, {kDown, kDown, kDown}, 0},
      {21, {kDown, kDown, kDown}, 1},
      {30, std::vector<platform::KeyCode>(14, kDown), 10},
      {30, {kDown, kDown, kDown, kDown, kDown, kUp, kUp, kUp, kUp, kUp, kUp, kUp}, 0},
      {30, {kDown, kDown, kDown, kUp, kLetter, kEnter, kDown}, 3},
      {64, std::vector<platform::KeyCode>(14, kDown), 14},
      {0, {kDown, kUp}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.samples} << " samples, " << c.keys.size() << " keys");
    SetSamples(c.samples);
    Run(c.keys);
    // The cases share one fixture, so the 0 expected after a case that ended at 14 also shows that
    // opening the screen resets the top.
    EXPECT_EQ(screen_ds.SampleListTop, c.top);
    for (int line = 0; line < 20; ++line) {
      const int index = c.top + line;
      if (index < c.samples) {
        char expected[16];
        std::snprintf(expected, sizeof(expected), "%02X", index);
        EXPECT_EQ(Text(4 + line, 63, 2), expected);
        EXPECT_EQ(Text(4 + line, 66, 9), std::string("sample ") + expected);
        EXPECT_EQ(Attribute(4 + line, 66), 0x0F);
      } else {
        EXPECT_EQ(Text(4 + line, 63, 2), "  ");
        EXPECT_EQ(Text(4 + line, 66, 13), std::string(13, ' '));
        EXPECT_EQ(Attribute(4 + line, 66), 0x09);
      }
    }
  }
}

TEST_F(SampleInfo, ThirtySamplesShowSample1DOnTheLastLine) {
  SetSamples(30);
  Run(std::vector<platform::KeyCode>(10, kDown));
  ExpectGoldenPage(tm_.machine(), "sample_info_30_samples_scrolled");
  EXPECT_EQ(Text(23, 63, 2), "1D");
}

TEST_F(SampleInfo, Statistics) {
  struct Case {
    const char* name;
    uint8_t samples, patterns, loop_order;
    std::vector<uint8_t> orders;
    uint32_t file_size;
    std::vector<std::string> expected;  // rows 13..20
  };
  // A list of 128 entries has no FFh to end it, so the count must stop at the list's length.
  const std::vector<uint8_t> all_orders(128, 0);
  // The header takes 497 bytes plus 25 per sample, a pattern 1536, and the sample data is the rest
  // of the file. For the fixture that is 497 + 75 = 572, 2 * 1536 = 3072 and 26618 - 572 - 3072 =
  // 22974. The last figure is entries * 100 / patterns, here 10 * 100 / 2 = 500, and 0 without
  // patterns.
  const std::vector<Case> cases = {
      {"full",
       64,
       128,
       7,
       all_orders,
       2097 + 196608 + 1000,
       {"128", "128", "64", "2097", "196608", "1000", "7", "100"}},
      {"fixture",
       3,
       2,
       0,
       {0, 1, 0, 1, 0, 1, 0, 1, 0, 1},
       26618,
       {"10", "2", "3", "572", "3072", "22974", "0", "500"}},
      {"order list starting with FFh",
       1,
       1,
       0,
       {},
       3000,
       {"0", "1", "1", "522", "1536", "942", "0", "0"}},
      {"no patterns", 1, 0, 0, {0, 0, 0}, 600, {"3", "0", "1", "522", "0", "78", "0", "0"}},
      {"file shorter than header and patterns",
       2,
       1,
       9,
       {0},
       1000,
       {"1", "1", "2", "547", "1536", "-1083", "9", "100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    playback_ds.ModuleHeader.SampleCount = c.samples;
    playback_ds.ModuleHeader.PatternCount = c.patterns;
    playback_ds.ModuleHeader.LoopOrder = c.loop_order;
    // Entries left from the case before would be counted, so the list is first refilled with the
    // end marker.
    std::memset(playback_ds.ModuleHeader.OrderList, 0xFF, 128);
    std::copy(c.orders.begin(), c.orders.end(), playback_ds.ModuleHeader.OrderList);
    playback_ds.ModuleFileSize = c.file_size;
    Run({});
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Statistic(13 + i), c.expected[i]) << "row " << 13 + i;
    EXPECT_EQ(Attribute(13, 35), 0x0F);
  }
}

TEST_F(SampleInfo, ShowsTheLoadedSongsNameAfterADirectoryChange) {
  // The entry last chosen is a directory of the list that the selector rebuilt.
  static const FileEntryRecord kDirectory = {{5, 'M', 'U', 'S', 'I', 'C'}, 1};
  // ChosenEntry now points at a record that reads MUSIC; the screen must show SongFileName
  // instead.
  screen_ds.ChosenEntry = pc::FarPtr{0x9000, 0};
  std::memcpy(pc::Bytes(screen_ds.ChosenEntry), &kDirectory, sizeof(kDirectory));
  Run({});
  EXPECT_EQ(Text(2, 1, 13), "FIXTURE.669  ");
  for (int column = 1; column <= 13; ++column) EXPECT_EQ(Attribute(2, column), 0x09);
  EXPECT_EQ(Character(2, 14), 0xB3);  // the frame stays
}

TEST_F(SampleInfo, SampleNamesWithControlBytesStayInTheirCells) {
  SetSamples(2);
  // Carriage return, line feed, bell and backspace are among these bytes. Teletype output would
  // obey them; here they must reach the cells as plain bytes.
  const uint8_t name[13] = {0x00, 0x0D, 0x0A, 0x1A, 0x18, 0x19, 0x1B,
                            0x07, 0x08, 0x09, 0xFF, 0x01, 'x'};
  std::memcpy(shared_ds.SampleInfo[1].Name, name, 13);
  Run({});
  EXPECT_EQ(Text(5, 66, 13), std::string(reinterpret_cast<const char*>(name), 13));
  EXPECT_EQ(Character(5, 79), 0xB3);
  EXPECT_EQ(Text(6, 63, 2), "  ");
}

TEST_F(SampleInfo, SampleCountBeyondTheRecordsListsOnlyTheRecords) {
  SetSamples(200);
  ShowScreen(kSampleInfoScreen);
  // The top is set by hand and the list drawn directly, so that its 20 lines from 60 on run past
  // record 64.
  screen_ds.SampleListTop = 60;
  DrawSampleList();
  EXPECT_EQ(Text(4, 63, 2), "3C");
  EXPECT_EQ(Text(8, 63, 2), "40");  // record 64, the last there is
  EXPECT_EQ(Text(9, 63, 2), "  ");
  EXPECT_EQ(Text(23, 66, 13), std::string(13, ' '));
}

}  // namespace
}  // namespace screens_test
