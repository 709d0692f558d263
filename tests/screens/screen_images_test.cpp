// The 19 built-in screens as ShowScreen draws them: golden snapshots, the layouts cell by
// cell, and the agreement of the built images with their sources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/core/text_snapshot.h"
#include "platform/pc.h"
#include "screen_encoder.h"
#include "screen_source.h"
#include "screen_test_support.h"
#include "screens/screen_image.h"
#include "support/test_machine.h"

namespace {

using test_support::TestMachine;

// Page 1 in text memory. Its 80 * 25 cells of two bytes fill 4000 of the 4096 bytes up to the next
// page.
uint8_t* Page() {
  return pc::Bytes(pc::FarPtr{0xB900, 0});
}

// Draws a screen over a page of garbage, so a cell the image does not cover shows.
void Show(uint8_t index) {
  // The fill reaches past the 4000 visible bytes, so a draw that runs over the end shows as well.
  std::memset(Page(), 0xEE, 4096);
  ShowScreen(index);
}

// ZUNDA_SOURCE_DIR must have been checked before the call: a path cannot be built from the null
// that getenv returns for an unset variable. The index is padded to two digits, as in
// image_07.txt.
std::filesystem::path GoldenPath(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "image_%02d.txt", index);
  return std::filesystem::path(std::getenv("ZUNDA_SOURCE_DIR")) / "tests/screens/golden" / name;
}

TEST(ScreenImages, MatchTheirGoldenSnapshots) {
  ASSERT_NE(std::getenv("ZUNDA_SOURCE_DIR"), nullptr);
  const bool regenerate = std::getenv("ZUNDA_REGENERATE_GOLDEN") != nullptr;
  for (int index = 0; index < kScreenImageCount; ++index) {
    // A fresh machine for each image keeps the state left by one screen from reaching the next.
    TestMachine tm;
    Show(static_cast<uint8_t>(index));
    // The snapshot takes the displayed page, so page 1, where Show draws, must be selected first.
    bios::SelectDisplayPage(1);
    const std::string snapshot = host::TextSnapshot(tm.machine());
    if (regenerate) {
      std::ofstream(GoldenPath(index), std::ios::binary) << snapshot;
      continue;
    }
    EXPECT_EQ(snapshot, screen_test::ReadText(GoldenPath(index)))
        << "image " << index << " differs from " << GoldenPath(index)
        << "; look at it, then rerun with ZUNDA_REGENERATE_GOLDEN=1 to accept it";
  }
  // The failure comes after the loop, so that one run rewrites the whole set and still cannot pass
  // for a comparison.
  if (regenerate) FAIL() << "golden snapshots rewritten; unset ZUNDA_REGENERATE_GOLDEN";
}

// Checks both directions: the stored bytes must equal a fresh compile of the source, and
// ShowScreen must turn them back into the parsed cells. An image built from an older source fails
// the first check, a wrong decoder the second.
TEST(ScreenImages, EachImageIsItsSourceCellForCell) {
  const auto sources = screen_test::BuiltInSources();
  // One index serves both lists, so the sources must be as many as the images and in the same
  // order. A different count stops the test before it can index out of range.
  ASSERT_EQ(sources.size(), kScreenImageCount);
  for (int index = 0; index < kScreenImageCount; ++index) {
    SCOPED_TRACE(sources[index].filename().string());
    const auto screen = screen_source::ParseScreen(screen_test::ReadText(sources[index]));
    const std::vector<uint8_t> compiled = screen_source::CompileScreen(screen);
    const std::vector<uint8_t> built(ScreenImage.pointer[index],
                                     ScreenImage.pointer[index] + ScreenImage.size[index]);
    EXPECT_EQ(built, compiled) << "the built image is not that of its source";
    TestMachine tm;
    Show(static_cast<uint8_t>(index));
    EXPECT_EQ(std::memcmp(Page(), screen.cells.data(), screen.cells.size()), 0);
  }
}

TEST(ScreenImages, OnlyTheMainScreenIsRawAndItIsCopiedUnchanged) {
  for (int index = 0; index < kScreenImageCount; ++index) {
    // Comparing two truth values checks both ways: the main screen must have the raw size, and
    // another image of that size fails too.
    EXPECT_EQ(ScreenImage.size[index] == kRawImageBytes, index == kMainScreen) << index;
    if (index != kMainScreen) {
      EXPECT_EQ(
          screen_test::CrunchedRuleBreak(std::vector<uint8_t>(
              ScreenImage.pointer[index], ScreenImage.pointer[index] + ScreenImage.size[index])),
          "")
          << index;
    }
  }
  TestMachine tm;
  Show(kMainScreen);
  EXPECT_EQ(std::memcmp(Page(), ScreenImage.pointer[kMainScreen], kRawImageBytes), 0);
  // Byte 4000 is the first after 80 * 25 * 2 and must still hold the filler from Show.
  EXPECT_EQ(Page()[4000], 0xEE);  // nothing past the page
}

TEST(ScreenImages, AnIndexPastTheTableDrawsNothing) {
  TestMachine tm;
  // Indices start at 0, so the count itself is the first one past the table.
  Show(kScreenImageCount);
  for (int i = 0; i < 4000; ++i) ASSERT_EQ(Page()[i], 0xEE) << i;
}

// Cells expected at (row, column) onwards: the characters and one attribute for all of them.
struct Region {
  int row;
  int column;
  std::string chars;
  // The high digit is the background and the low digit the foreground, so 4Fh is white on red.
  uint8_t attribute;
};

// A region must stay within one row: a string that ran past column 79 would be compared with the
// start of the next row. Differences are reported cell by cell and do not stop the check.
void ExpectRegions(const std::vector<Region>& regions) {
  for (const Region& r : regions) {
    for (size_t i = 0; i < r.chars.size(); ++i) {
      const int column = r.column + static_cast<int>(i);
      const uint8_t* cell = Page() + r.row * 160 + column * 2;
      // The cast is needed where char is signed: B0h would otherwise be negative and differ from
      // the byte on the page.
      EXPECT_EQ(cell[0], static_cast<uint8_t>(r.chars[i]))
          << "character at (" << r.row << ", " << column << ")";
      EXPECT_EQ(cell[1], r.attribute) << "attribute at (" << r.row << ", " << column << ")";
    }
  }
}

std::string Repeat(char c, int count) {
  return std::string(count, c);
}
// Takes the size because some of these strings contain zero bytes. Built from the bare literal,
// the first line of the info box would end after 12 characters instead of 36.
std::string Text(const char* bytes, size_t size) {
  return std::string(bytes, size);
}
const std::string kShade = "\xB0";

TEST(ScreenImages, MainScreenLayout) {
  TestMachine tm;
  Show(kMainScreen);
  // The table holds the fixed parts, and the loops below add the rows and columns that repeat.
  // Some cells, such as the shade at row 2, column 0, are in both and must agree.
  std::vector<Region> regions = {
      // Title and menu fields, with the shade between them.
      {0, 0, "ZUNDA Norkel V1.02 - ", 0x07},
      {1, 0, "   ", 0x69},
      {1, 3, "FILE", 0x6F},
      {1, 7, "  ", 0x69},
      {1, 9, Repeat('\xB0', 2), 0x08},
      {1, 11, "  SINFO  ", 0x60},
      {1, 20, Repeat('\xB0', 2), 0x08},
      {1, 22, "  SCOPE  ", 0x60},
      {1, 31, Repeat('\xB0', 2), 0x08},
      {1, 33, "REMOVE DERUVEZERO", 0x60},
      {1, 50, Repeat('\xB0', 21), 0x08},
      {1, 71, "INFO", 0x60},
      {1, 75, kShade, 0x08},
      {1, 76, "EXIT", 0x60},
      // Song text box.
      {2, 0, kShade, 0x08},
      {2, 1, "\xDA", 0x05},
      {2, 2, "Song Name", 0x0D},
      {2, 11, Repeat('\xC4', 27) + "\xBF", 0x05},
      {2, 39, Repeat('\xB0', 2), 0x08},
      {6, 1, "\xC0" + Repeat('\xC4', 36) + "\xD9", 0x05},
      // Channel box.
      {2, 41, "\xDA", 0x05},
      {2, 42, "T", 0x0D},
      {2, 43, "\xC2" + Repeat('\xC4', 13) + "\xC2" + Repeat('\xC4', 20) + "\xBF", 0x05},
      {2, 79, kShade, 0x08},
      {11, 41, "\xC0\xC4\xC1" + Repeat('\xC4', 13) + "\xC1" + Repeat('\xC4', 20) + "\xD9", 0x05},
      // Info box.
      {7, 1, "\xDA", 0x05},
      {7, 2, "Info", 0x0D},
      {7, 6, Repeat('\xC4', 33) + "\xBF", 0x05},
      {8, 1, "\xB3", 0x05},
      {8, 2, Text("Nos: 00     \0Sptr: 00   \0\0\0SIG: ----", 36), 0x07},
      {8, 39, "\xB3", 0x05},
      {9, 1, "\xB3", 0x05},
      {9, 2, Text("Nop: 00     \0Pptr: 00   \0\0\0", 27), 0x07},
      {9, 39, "\xB3", 0x05},
      {10, 1, "\xB3", 0x05},
      {10, 2, "Prog", 0x0D},
      {10, 6, Repeat('\xC4', 33) + "\xB4", 0x05},
      {11, 1, "\xB3", 0x05},
      {11, 2, "\xDB" + Repeat('\xB0', 36), 0x09},
      {11, 39, "\xB3", 0x05},
      {12, 0, kShade, 0x08},
      {12, 1, "\xC0" + Repeat('\xC4', 37) + "\xD9", 0x05},
      {12, 40, Repeat('\xB0', 40), 0x08},
      // Pattern box.
      {13, 0, Repeat('\xB0', 2), 0x08},
      {13, 2, "\xDA", 0x05},
      {13, 3, "T", 0x0D},
      {13, 4, "\xC4", 0x05},
      {13, 77, "\xBF", 0x05},
      {13, 78, Repeat('\xB0', 2), 0x08},
      {24, 2, "\xC0", 0x05},
      {24, 77, "\xD9", 0x05},
  };
  for (int row = 2; row <= 12; ++row) regions.push_back({row, 0, kShade, 0x08});
  for (int row = 3; row <= 5; ++row) {
    regions.push_back({row, 1, "\xB3", 0x05});
    regions.push_back({row, 2, Repeat(' ', 36), 0x0F});
    regions.push_back({row, 38, "\xB3", 0x05});
    regions.push_back({row, 39, Repeat('\xB0', 2), 0x08});
  }
  for (int channel = 0; channel < 8; ++channel) {
    const int row = 3 + channel;
    regions.push_back({row, 41, "\xB3", 0x05});
    regions.push_back({row, 42, std::string(1, static_cast<char>('1' + channel)), 0x07});
    regions.push_back({row, 43, "\xB3", 0x05});
    regions.push_back({row, 44, Repeat(' ', 13), 0x0F});
    regions.push_back({row, 57, "\xB3", 0x05});
    // The bar characters are in the image as black on black; the display tick makes a bar visible
    // by changing attributes alone.
    regions.push_back({row, 58, Repeat('\x16', 20), 0x00});
    regions.push_back({row, 78, "\xB3", 0x05});
    regions.push_back({row, 79, kShade, 0x08});
  }
  // A channel takes 9 columns, a divider and 8 cells. Channel k has its divider at 5 + 9k and its
  // number at 9 + 9k, so the last divider is at 68.
  for (int k = 0; k < 8; ++k) {
    regions.push_back({13, 5 + 9 * k, "\xC2", 0x05});
    regions.push_back({13, 9 + 9 * k, std::string(1, static_cast<char>('1' + k)), 0x0D});
    regions.push_back({24, 5 + 9 * k, "\xC1", 0x05});
  }
  for (int row = 14; row <= 23; ++row) {
    // Row 19 is the line being played, the sixth of ten. It has a red background across the whole
    // box, dividers included.
    const bool current = row == 19;
    regions.push_back({row, 0, Repeat('\xB0', 2), 0x08});
    regions.push_back({row, 2, "\xB3", static_cast<uint8_t>(current ? 0x45 : 0x05)});
    regions.push_back({row, 3, "  ", static_cast<uint8_t>(current ? 0x4F : 0x07)});
    for (int k = 0; k < 8; ++k) {
      const int slot = 6 + 9 * k;
      regions.push_back({row, slot - 1, "\xB3", static_cast<uint8_t>(current ? 0x45 : 0x05)});
      // A slot is sample number, note, volume and command, 2 + 3 + 1 + 2 = 8 cells, as in
      // 01C-1F--. Off the current line the parts have a colour each.
      const uint8_t parts[4] = {0x02, 0x0C, 0x08, 0x03};
      const int widths[4] = {2, 3, 1, 2};
      // The step adds the width of the part just listed and then moves on to the next part: for
      // channel 0 the columns are 6, 8, 11 and 12.
      for (int part = 0, column = slot; part < 4; column += widths[part++]) {
        regions.push_back(
            {row, column, Repeat(' ', widths[part]), current ? uint8_t{0x4F} : parts[part]});
      }
    }
    regions.push_back({row, 77, "\xB3", static_cast<uint8_t>(current ? 0x45 : 0x05)});
    regions.push_back({row, 78, Repeat('\xB0', 2), 0x08});
  }
  ExpectRegions(regions);
}

TEST(ScreenImages, SampleInformationLayout) {
  TestMachine tm;
  Show(kSampleInfoScreen);
  // Dots fill the cells where the sample-information screen later writes its values, such as the
  // file name from row 2, column 1.
  std::vector<Region> regions = {
      {0, 0, Repeat('\xB0', 30), 0x08},
      {0, 30, "Sample And Other Info", 0x0B},
      {0, 51, Repeat('\xB0', 29), 0x08},
      {1, 30, Repeat('\xC4', 21), 0x0B},
      {1, 0, "\xDA", 0x05},
      {1, 1, "Name", 0x0C},
      {1, 5, Repeat('\xC4', 9) + "\xBF", 0x05},
      {2, 0, "\xB3", 0x05},
      {2, 1, Repeat('.', 13), 0x0F},
      {2, 14, "\xB3", 0x05},
      {3, 0, "\xC0" + Repeat('\xC4', 13) + "\xD9", 0x05},
      {4, 0, "\xDA", 0x05},
      {4, 1, "Author Comments", 0x0C},
      {8, 0, "\xC0" + Repeat('\xC4', 36) + "\xD9", 0x05},
      {3, 42, "\xDA" + Repeat('\xC4', 16) + "\xBF", 0x10},
      {4, 43, "Note: Use 'Up'  ", 0x1F},
      {5, 43, "and 'Down' arrow", 0x1F},
      {6, 43, "keys to view    ", 0x1F},
      {7, 43, "samples.        ", 0x1F},
      {8, 42, "\xC0" + Repeat('\xC4', 16) + "\xD9", 0x10},
      {12, 0, "\xDA", 0x05},
      {12, 1, "Statistical Information", 0x0C},
      {12, 24, "\xC4", 0x05},
      {12, 25, "(Decimal)", 0x04},
      {12, 52, "\xBF", 0x05},
      {21, 0, "\xC0" + Repeat('\xC4', 51) + "\xD9", 0x05},
      {1, 62, "\xDA", 0x05},
      {1, 63, "Samples", 0x0C},
      {1, 70, Repeat('\xC4', 9) + "\xBF", 0x05},
      {2, 62, "\xB3", 0x05},
      {2, 63, "No", 0x09},
      {2, 65, "\xB3", 0x05},
      {2, 66, "Name", 0x09},
      {3, 62, "\xC3\xC4\xC4\xC5" + Repeat('\xC4', 13) + "\xB4", 0x05},
      {24, 62, "\xC0\xC4\xC4\xC1" + Repeat('\xC4', 13) + "\xD9", 0x05},
  };
  for (int row = 5; row <= 7; ++row) {
    regions.push_back({row, 0, "\xB3", 0x05});
    regions.push_back({row, 1, "." + Repeat(' ', 35), 0x0F});
    regions.push_back({row, 37, "\xB3", 0x05});
  }
  const char* labels[8] = {"No od Sequences",   "No of Patterns",           "No of Samples",
                           "Header Data Size",  "Pattern Data Size",        "Sample Data Size",
                           "Loop back pattern", "Sequence to Pattern ratio"};
  for (int i = 0; i < 8; ++i) {
    const std::string label = labels[i];
    // Padding to 34 puts the value at column 35 whatever the label's length: "No of Samples" has
    // 13 characters and gets 21 dots.
    regions.push_back({13 + i, 1, label + Repeat('.', 34 - static_cast<int>(label.size())), 0x09});
    // A value has 17 cells, columns 35 to 51, up to the frame at 52.
    regions.push_back({13 + i, 35, "." + Repeat(' ', 16), 0x0F});
    regions.push_back({13 + i, 52, "\xB3", 0x05});
  }
  // Twenty rows, as many samples as the list shows at once. The number goes in columns 63 and 64,
  // the name in 66 to 78.
  for (int row = 4; row <= 23; ++row) {
    regions.push_back({row, 62, "\xB3", 0x05});
    regions.push_back({row, 63, ". ", 0x0F});
    regions.push_back({row, 65, "\xB3", 0x05});
    regions.push_back({row, 66, "." + Repeat(' ', 12), 0x0F});
    regions.push_back({row, 79, "\xB3", 0x05});
  }
  ExpectRegions(regions);
}

TEST(ScreenImages, InfoPagesShareTheirLook) {
  struct InfoPage {
    const char* title;  // at the left of row 0, underlined on row 1; centred or framed when marked
    const char* tag;
    enum { kLeft, kCentred, kFramed } look;
  };
  // The pages are in image order, starting at kFirstInfoPage. The tags do not count up in that
  // order, so each is listed with its title.
  const InfoPage pages[16] = {
      {"=ZUNDA INFO=", "info14", InfoPage::kCentred},
      {"About the 669 Format", "info2", InfoPage::kLeft},
      {"About the format (cont)", "info1", InfoPage::kLeft},
      {"About the format (cont)", "info18", InfoPage::kLeft},
      {"=669 rundown=", "info3", InfoPage::kFramed},
      {"About the Tracker", "info7", InfoPage::kLeft},
      {"About the Tracker (cont)", "info11", InfoPage::kLeft},
      {"About the Tracker (cont)", "info8", InfoPage::kLeft},
      {"About the Tracker (cont)", "info9", InfoPage::kLeft},
      {"How do you make one?", "info12", InfoPage::kLeft},
      {"The Composers", "info4", InfoPage::kLeft},
      {"Composers (cont)", "info5", InfoPage::kLeft},
      {"Where to get 669's", "info13", InfoPage::kLeft},
      {"=ZUNDA KEYS=", "info15", InfoPage::kCentred},
      {"About the Makers", "info16", InfoPage::kLeft},
      {"Last Word", "info17", InfoPage::kLeft},
  };
  for (int number = 1; number <= 16; ++number) {
    SCOPED_TRACE("info page " + std::to_string(number));
    const InfoPage& page = pages[number - 1];
    const std::string title = page.title;
    const auto length = static_cast<int>(title.size());
    TestMachine tm;
    Show(static_cast<uint8_t>(kFirstInfoPage + number - 1));
    // The tag starts at column 74, so a six-character one such as info14 ends exactly at column
    // 79.
    std::vector<Region> regions = {{0, 74, page.tag, 0x18}};
    if (page.look == InfoPage::kLeft) {
      regions.push_back({0, 1, title, 0x1B});
      regions.push_back({1, 1, Repeat('\xC4', length), 0x1B});
    } else if (page.look == InfoPage::kCentred) {
      // The 12 characters of "=ZUNDA INFO=" start at column (80 - 12) / 2 = 34.
      regions.push_back({0, (80 - length) / 2, title, 0x1B});
    } else {
      // The 13 characters of the framed title give 67 / 2 = 33, rounded down. It stands on row 1
      // because the border takes row 0.
      const int column = (80 - length) / 2;
      // 9Bh is 1Bh with the blink bit 80h added: the two equals signs blink, the words between
      // them do not.
      regions.push_back({1, column, "=", 0x9B});
      regions.push_back({1, column + 1, title.substr(1, length - 2), 0x1B});
      regions.push_back({1, column + length - 1, "=", 0x9B});
      regions.push_back({0, 0, "\xC9", 0x17});
      regions.push_back({24, 0, "\xC8" + Repeat('\xCD', 78) + "\xBC", 0x17});
    }
    ExpectRegions(regions);
    for (int cell = 0; cell < 2000; ++cell) {
      const uint8_t attribute = Page()[cell * 2 + 1];
      // Bits 4 to 6 hold the background colour. The mask leaves out the blink bit, so 9Bh counts
      // as blue just like 1Bh.
      ASSERT_EQ(attribute & 0x70, 0x10) << "not on blue at cell " << cell;
      // On the framed page the bit is compared with itself and passes either way; on the other
      // pages it must be 0.
      ASSERT_EQ(attribute & 0x80, page.look == InfoPage::kFramed ? attribute & 0x80 : 0)
          << "blinks at cell " << cell;
    }
  }
}

}  // namespace
