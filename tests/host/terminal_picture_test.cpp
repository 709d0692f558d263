#include <gtest/gtest.h>

#include "host/display_frame.h"
#include "host/terminal_cells.h"
#include "host/terminal_palette.h"

namespace host {
namespace {

TEST(TerminalPictureTest, TextPageWithBlinkPhases) {
  platform::Machine machine(platform::MachineConfig{});
  uint8_t* page = machine.memory() + platform::Vga::TextPageAddress(1);
  page[0] = 0x01;
  page[1] = 0x9E;  // blinking yellow on blue
  page[24 * 160 + 79 * 2] = 'z';
  page[24 * 160 + 79 * 2 + 1] = 0x4F;
  machine.vga().SelectPage(1);

  TerminalPicture on = ComposeTerminal(machine, true, 100, 30);
  EXPECT_EQ(on.at(0, 0), (TerminalCell{U'\u263A', 0xFFFF55, 0x0000AA}));
  EXPECT_EQ(on.at(24, 79), (TerminalCell{U'z', 0xFFFFFF, 0xAA0000}));
  EXPECT_EQ(on.at(29, 99), TerminalCell{});  // outside the page
  TerminalPicture off = ComposeTerminal(machine, false, 100, 30);
  EXPECT_EQ(off.at(0, 0), (TerminalCell{U' ', 0xFFFF55, 0x0000AA}));
  EXPECT_EQ(off.at(24, 79), on.at(24, 79));
}

TEST(TerminalPictureTest, SmallTerminalGetsANotice) {
  platform::Machine machine(platform::MachineConfig{});
  for (const auto& [columns, rows] : {std::pair{79, 25}, {80, 24}, {20, 3}, {1, 1}, {0, 0}}) {
    const TerminalPicture picture = ComposeTerminal(machine, true, columns, rows);
    std::u32string text;
    for (const TerminalCell& cell : picture.cells) text += cell.glyph;
    if (columns >= 24) {
      EXPECT_NE(text.find(U"The display needs 80x25."), std::u32string::npos);
    }
    EXPECT_EQ(picture.cells.size(), static_cast<size_t>(columns * rows));
  }
}

TEST(TerminalPictureTest, Mode13FillsTheTerminalAtFourToThree) {
  platform::Machine machine(platform::MachineConfig{});
  machine.vga().SetMode(0x13);
  uint8_t* pixels = machine.memory() + platform::Vga::kGraphicsBase;
  for (int x = 0; x < 320; ++x) {
    pixels[x] = 4;            // red top line
    pixels[4 * 320 + x] = 2;  // green a few lines down
  }
  for (int y = 196; y < 200; ++y) {
    for (int x = 310; x < 320; ++x) pixels[y * 320 + x] = 15;  // white bottom-right corner
  }
  // 80x25 cells hold 66x50 half-block pixels at 4:3, centred.
  const TerminalPicture picture = ComposeTerminal(machine, true, 80, 25);
  EXPECT_EQ(picture.at(0, 6), TerminalCell{});
  EXPECT_EQ(picture.at(0, 7), (TerminalCell{kUpperHalfBlock, 0xAA0000, 0x00AA00}));
  EXPECT_EQ(picture.at(0, 72), (TerminalCell{kUpperHalfBlock, 0xAA0000, 0x00AA00}));
  EXPECT_EQ(picture.at(0, 73), TerminalCell{});
  EXPECT_EQ(picture.at(24, 72), (TerminalCell{kUpperHalfBlock, 0x000000, 0xFFFFFF}));
  // A tall terminal is filled in width: 40x30 pixels, 45 pixel rows (22 cells) down.
  const TerminalPicture tall = ComposeTerminal(machine, true, 40, 60);
  EXPECT_EQ(tall.at(21, 0), TerminalCell{});
  EXPECT_EQ(tall.at(22, 0).foreground, 0xAA0000u);
}

TEST(TerminalPaletteTest, ColoursMapToTheTerminalsPalette) {
  const uint32_t vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                            0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                            0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(Rgb8(platform::Vga::TextColour(static_cast<uint8_t>(i))), vga[i]) << i;
    EXPECT_EQ(TerminalColour(vga[i], TerminalDepth::k16), ansi[i]) << i;
    EXPECT_EQ(TerminalColour(vga[i], TerminalDepth::kDirect), static_cast<int>(vga[i]));
  }
  EXPECT_EQ(TerminalColour(0xFF0000, TerminalDepth::k256), 196);
  EXPECT_EQ(TerminalColour(0x0000AA, TerminalDepth::k256), 19);   // cube blue 175
  EXPECT_EQ(TerminalColour(0x808080, TerminalDepth::k256), 244);  // grey ramp 128
  EXPECT_EQ(TerminalColour(0x000000, TerminalDepth::k256), 16);
  EXPECT_EQ(TerminalColour(0xFFFFFF, TerminalDepth::k256), 231);
  EXPECT_EQ(TerminalColour(0xFF6060, TerminalDepth::k16), 9);  // nearest: bright red
  EXPECT_EQ(TerminalColour(0xC00000, TerminalDepth::k16), 1);
}

}  // namespace
}  // namespace host
