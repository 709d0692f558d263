// The live displays of the main screen: the pattern view, the sample names, the channel bars
// and the position box, drawn tick by tick from a song set up in the data segment.
#include "screens/live_displays.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "playback/playback_data.h"
#include "screen_fixture.h"
#include "screens/song_panel.h"
#include "shared/shared_data.h"

namespace screens_test {
namespace {

using playback_test::VolumeOnly;

constexpr uint8_t kEmpty = 0x00;

class LiveDisplays : public ScreenTest {
 protected:
  LiveDisplays() {
    SetUpFixtureSong();
    ShowSongPanel();
    StartMainScreen();
  }

  void PlayAt(uint8_t order, uint8_t row) {
    playback_ds.PlayState.OrderIndex = order;
    playback_ds.PlayState.RowOffset = static_cast<uint16_t>(row * 24);
  }

  // The eight cells of channel c on pattern line l.
  std::string Slot(int line, int channel) const { return Text(14 + line, 6 + 9 * channel, 8); }

  bool LineIsBlank(int line) const {
    if (Text(14 + line, 3, 2) != std::string(2, kEmpty)) return false;
    for (int c = 0; c < 8; ++c) {
      if (Slot(line, c) != std::string(8, kEmpty)) return false;
    }
    return true;
  }

  // The bar of channel c: 'b' light blue, 'r' the red tip, '.' black.
  std::string Bar(int channel) const {
    std::string bar;
    for (int k = 0; k < 20; ++k) {
      const uint8_t a = Attribute(3 + channel, 58 + k);
      bar += a == 0x09 ? 'b' : a == 0x0C ? 'r' : a == 0x00 ? '.' : '?';
    }
    return bar;
  }
};

TEST_F(LiveDisplays, PatternViewGoldenPages) {
  struct Case {
    uint8_t row;
    const char* golden;
    std::vector<int> blank_lines;
  };
  const Case cases[] = {
      {0, "pattern_row_00", {0, 1, 2, 3, 4}},
      {33, "pattern_row_33", {}},
      {63, "pattern_row_63", {6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    PlayAt(0, c.row);
    Tick();
    ExpectGoldenPage(tm_.machine(), c.golden);
    for (int line = 0; line < 10; ++line) {
      const bool blank =
          std::find(c.blank_lines.begin(), c.blank_lines.end(), line) != c.blank_lines.end();
      EXPECT_EQ(LineIsBlank(line), blank) << "line " << line;
    }
  }
}

TEST_F(LiveDisplays, SlotsOfTheCurrentLine) {
  PutSlot(0, 0, 4, VolumeOnly(9));
  PutSlot(0, 0, 5, playback_test::Command(14, 0x0B));
  PlayAt(0, 0);
  Tick();
  EXPECT_EQ(Text(19, 3, 2), "00");
  EXPECT_EQ(Slot(5, 0), "01C-1F--");  // note byte 00h, sample 1, volume 15, no command
  EXPECT_EQ(Slot(5, 1), "--VOL9d5");
  EXPECT_EQ(Slot(5, 2), std::string(6, kEmpty) + "a0");  // FFh: only the command cells
  EXPECT_EQ(Slot(5, 4), "--VOL9--");
  EXPECT_EQ(Slot(5, 5), std::string(6, kEmpty) + "oB");
  EXPECT_EQ(Slot(5, 7), std::string(6, kEmpty) + "--");
  // Only the slots with a note name their sample.
  EXPECT_EQ(Text(3, 44, 13), std::string("SNARE.SMP") + std::string(4, kEmpty));
  EXPECT_EQ(Text(6, 44, 13), std::string("kick.smp") + std::string(5, kEmpty));
  EXPECT_EQ(Text(4, 44, 13), std::string(13, ' '));
}

TEST_F(LiveDisplays, NoteNames) {
  const std::pair<uint8_t, const char*> cases[] = {
      {0, "C-1"},  {1, "C#1"},  {11, "B-1"}, {12, "C-2"}, {59, "B-5"},
      {60, "???"}, {61, "???"}, {62, "   "}, {63, "   "},
  };
  for (const auto& [note, name] : cases) {
    EXPECT_EQ(std::string(NoteNames[note].begin(), NoteNames[note].end()), name) << int{note};
  }
}

TEST_F(LiveDisplays, ChannelBarsRiseWithTheCurrentLineAndShrinkEachTick) {
  PlayAt(0, 0);
  Tick();  // bars painted before the row sets the levels
  EXPECT_EQ(Bar(0), "....................");
  const uint8_t levels[8] = {19, 13, 0, 4, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(shared_ds.ChannelLevels, levels, 8), 0);

  Tick();
  EXPECT_EQ(Bar(0), "bbbbbbbbbbbbbbbbbbbr");  // the tip in column 77
  EXPECT_EQ(Bar(1), "bbbbbbbbbbbbbr......");
  EXPECT_EQ(Bar(2), "....................");  // FFh leaves the level alone
  EXPECT_EQ(Bar(3), "bbbbr...............");  // volume 0 still gives 4
  Tick();
  EXPECT_EQ(Bar(0), "bbbbbbbbbbbbbbbbbbr.");
  EXPECT_EQ(Bar(3), "bbbr................");
  for (int t = 0; t < 20; ++t) Tick();
  EXPECT_EQ(Bar(0), "....................");
  EXPECT_EQ(shared_ds.ChannelLevels[0], 0);

  shared_ds.ChannelLevels[5] = 200;  // no tip from 20 cells on
  Tick();
  EXPECT_EQ(Bar(5), "bbbbbbbbbbbbbbbbbbbb");
  // The bar characters stay those of the image.
  for (int k = 0; k < 20; ++k) EXPECT_EQ(Character(8, 58 + k), 0x16);
}

TEST_F(LiveDisplays, ProgressMarker) {
  struct Case {
    uint8_t last_order, order_index, cell;
  };
  const Case cases[] = {
      {9, 0, 0},    {9, 5, 20},    {9, 9, 36},  {0, 0, 0},
      {1, 1, 36},   {127, 64, 18}, {9, 10, 36},  // beyond LastOrder: held in the last cell
      {2, 255, 36},                              // past the order list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.last_order} << " " << int{c.order_index});
    playback_ds.PlayState.LastOrder = c.last_order;
    playback_ds.PlayState.OrderIndex = c.order_index;
    shared_ds.ShownOrder = static_cast<uint8_t>(c.order_index + 1);
    Tick();
    std::string bar = Text(11, 2, 37);
    std::string expected(37, '\xB0');
    expected[c.cell] = '\xDB';
    EXPECT_EQ(bar, expected);
    EXPECT_EQ(Character(11, 1), 0xB3);  // the frame around it stays
    EXPECT_EQ(Character(11, 39), 0xB3);
  }
}

TEST_F(LiveDisplays, OrderAndPatternNumbers) {
  PlayAt(3, 0);
  Tick();
  EXPECT_EQ(Text(8, 15, 8), "Sptr: 03");
  EXPECT_EQ(Text(9, 15, 8), "Pptr: 01");
  // An entry past the order list reads as the end marker and shows no pattern.
  PlayAt(200, 0);
  Tick();
  EXPECT_EQ(Text(8, 21, 2), "C8");
  EXPECT_EQ(Text(9, 21, 2), "FF");
}

// A song of one-row patterns plays row 0 of every entry: the view follows the entries.
TEST_F(LiveDisplays, OrderChangeAtTheSameRowRedrawsThePatternViewAndThePositionBox) {
  PlayAt(0, 0);
  Tick();
  EXPECT_EQ(Slot(5, 0), "01C-1F--");
  EXPECT_EQ(Slot(5, 1), "--VOL9d5");
  PlayAt(1, 0);  // row 0 of pattern 1: RowOffset equals ShownRow
  Tick();
  EXPECT_EQ(Text(8, 21, 2), "01");
  EXPECT_EQ(Text(11, 2, 3), "\xB0\xB0\xB0");
  EXPECT_EQ(Text(11, 6, 1), "\xDB");  // 1 * 36 / 9 = 4
  EXPECT_EQ(Slot(5, 0), "02C-27--");
  EXPECT_EQ(Slot(5, 1), std::string(6, kEmpty) + "--");
  EXPECT_EQ(Text(3, 44, 13), std::string("bass loop 2") + std::string(2, kEmpty));
  EXPECT_EQ(shared_ds.ChannelLevels[0], 7 + 4);
  PlayAt(2, 0);  // back to pattern 0
  Tick();
  EXPECT_EQ(Slot(5, 0), "01C-1F--");
}

TEST_F(LiveDisplays, NothingRedrawnWithoutAChange) {
  PlayAt(2, 5);
  Tick();
  std::vector<uint8_t> before(Page(), Page() + 4000);
  Tick();
  Tick();
  // Only bar attributes may differ.
  for (int offset = 0; offset < 4000; ++offset) {
    const int row = offset / 160, column = offset % 160 / 2;
    const bool bar_attribute =
        offset % 2 == 1 && row >= 3 && row <= 10 && column >= 58 && column <= 77;
    if (!bar_attribute) {
      EXPECT_EQ(Page()[offset], before[offset]) << row << "," << column;
    }
  }
}

TEST_F(LiveDisplays, RowsOutsideThePatternAreNotRead) {
  // Bytes just before the block and past its end would show as slots if they were read.
  const pc::FarPtr block = playback_ds.PatternTable[0];
  std::memset(pc::Bytes(block + static_cast<uint16_t>(-120)), 0xFE, 120);
  std::memset(pc::Bytes(block + 1536), 0xFE, 16);
  PlayAt(0, 0);
  Tick();
  for (int line = 0; line < 5; ++line) EXPECT_TRUE(LineIsBlank(line)) << line;
  PlayAt(0, 63);
  Tick();
  for (int line = 6; line < 10; ++line) EXPECT_TRUE(LineIsBlank(line)) << line;
}

TEST_F(LiveDisplays, OrderEntriesWithoutALoadedPatternShowBlankLines) {
  playback_ds.ModuleHeader.OrderList[4] = 0xFF;  // the end marker
  playback_ds.ModuleHeader.OrderList[5] = 2;     // beyond PatternCount
  for (const auto& [order, name] :
       {std::pair{4, "end marker"}, std::pair{5, "unloaded"}, std::pair{130, "past the list"}}) {
    SCOPED_TRACE(name);
    PlayAt(static_cast<uint8_t>(order), 10);
    shared_ds.ShownRow = 0;
    Tick();
    for (int line = 0; line < 10; ++line) EXPECT_TRUE(LineIsBlank(line)) << line;
  }
}

TEST_F(LiveDisplays, RowOffsetsOffTheRowGridStayInsideThePatternBox) {
  for (const uint16_t offset :
       {uint16_t{1}, uint16_t{1535}, uint16_t{1536}, uint16_t{0xFFFF - 1}}) {
    SCOPED_TRACE(offset);
    std::vector<uint8_t> before(Page(), Page() + 4000);
    playback_ds.PlayState.RowOffset = offset;
    Tick();
    for (int offset_in_page = 0; offset_in_page < 4000; ++offset_in_page) {
      const int row = offset_in_page / 160, column = offset_in_page % 160 / 2;
      const bool view = offset_in_page % 2 == 0 && row >= 14 && row <= 23 && column >= 3 &&
                        column <= 76 && column != 5 && (column - 5) % 9 != 0;
      const bool names_and_bars = row >= 3 && row <= 10 && column >= 44;
      const bool position = row >= 8 && row <= 11;
      if (!view && !names_and_bars && !position) {
        EXPECT_EQ(Page()[offset_in_page], before[offset_in_page]) << row << "," << column;
      }
    }
  }
}

TEST_F(LiveDisplays, SampleNamesAreWrittenAsCellsWhateverTheyHold) {
  const uint8_t name[13] = {'a',  0x00, 0x07, 0x08, 0x09, 0x0A, 0x0D,
                            0x1A, 0x1B, 0xFF, 0x18, 0x19, 'z'};
  std::memcpy(shared_ds.SampleInfo[1].Name, name, 13);
  std::vector<uint8_t> before(Page(), Page() + 4000);
  DrawSampleName(1, 7);
  for (int offset = 0; offset < 4000; ++offset) {
    const int row = offset / 160, column = offset % 160 / 2;
    if (row == 10 && column >= 44 && column <= 56 && offset % 2 == 0) {
      EXPECT_EQ(Page()[offset], name[column - 44]);
    } else {
      EXPECT_EQ(Page()[offset], before[offset]) << row << "," << column;
    }
  }
}

TEST_F(LiveDisplays, RedrawOfTheMainScreenRedrawsPositionAndPatternOnTheNextTick) {
  PlayAt(4, 20);
  Tick();
  const std::string view = Text(19, 3, 74);
  const std::string position = Text(8, 15, 8);
  ShowSongPanel();  // back from another screen: a fresh image
  EXPECT_EQ(Text(19, 3, 2), "  ");
  Tick();
  EXPECT_EQ(Text(19, 3, 74), view);
  EXPECT_EQ(Text(8, 15, 8), position);
}

}  // namespace
}  // namespace screens_test
