#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <string_view>

#include "host/core/display_frame.h"
#include "host/terminal/terminal_cells.h"
#include "host/terminal/terminal_palette.h"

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

  // In the middle of a larger terminal: 10 columns and 2 rows to its left and above.
  TerminalPicture on = ComposeTerminal(machine, true, 100, 30);
  EXPECT_EQ(on.at(2, 10), (TerminalCell{U'\u263A', 0xFFFF55, 0x0000AA}));
  EXPECT_EQ(on.at(26, 89), (TerminalCell{U'z', 0xFFFFFF, 0xAA0000}));
  for (const auto& [row, column] : {std::pair{0, 0}, {1, 10}, {2, 9}, {27, 89}, {26, 90}}) {
    EXPECT_EQ(on.at(row, column), TerminalCell{}) << row << "," << column;  // outside the page
  }
  TerminalPicture off = ComposeTerminal(machine, false, 100, 30);
  EXPECT_EQ(off.at(2, 10), (TerminalCell{U' ', 0xFFFF55, 0x0000AA}));
  EXPECT_EQ(off.at(26, 89), on.at(26, 89));
}

// The host's status row comes under the page when the terminal has a row to spare: right under
// the page in text mode, on the last row under SCOPE; with 25 rows there is none.
TEST(TerminalPictureTest, TheStatusRowGoesUnderThePage) {
  platform::Machine machine(platform::MachineConfig{});
  uint8_t* page = machine.memory() + platform::Vga::TextPageAddress(0);
  page[24 * 160] = 'L';
  const std::u32string status = U"Paused 0:01";
  const TerminalCell paused{U'P', kStatusForeground, kStatusBackground};
  struct Case {
    int columns, rows;
    int status_row, last_page_row, left;
  };
  for (const Case c : {Case{80, 26, 25, 24, 0}, Case{100, 40, 32, 31, 10}}) {
    const TerminalPicture picture = ComposeTerminal(machine, true, c.columns, c.rows, status);
    ASSERT_EQ(picture.rows, c.rows);
    EXPECT_EQ(picture.at(c.last_page_row, c.left).glyph, U'L') << c.rows;
    EXPECT_EQ(picture.at(c.status_row, c.left + 1), paused) << c.rows;
    EXPECT_EQ(picture.at(c.status_row, c.left + 79).background, kStatusBackground) << c.rows;
  }
  EXPECT_EQ(ComposeTerminal(machine, true, 80, 25, status).cells,
            ComposeTerminal(machine, true, 80, 25).cells);
  machine.vga().SetMode(0x13);
  EXPECT_EQ(ComposeTerminal(machine, true, 80, 40, status).at(39, 1), paused);
}

// A terminal of 24 rows leaves out the page's last row, or its first when only the last holds
// text, so that the main screen keeps its title and the intro its "Press any key".
TEST(TerminalPictureTest, TwentyFourRowsShowAllButARowWithoutText) {
  platform::Machine machine(platform::MachineConfig{});
  uint8_t* page = machine.memory() + platform::Vga::TextPageAddress(0);
  const auto put = [&](int row, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) page[row * 160 + 2 * i] = text[i];
  };
  const auto top_and_bottom = [&] {
    const TerminalPicture picture = ComposeTerminal(machine, true, 80, 24);
    EXPECT_EQ(picture.rows, 24);
    return std::pair{picture.at(0, 0).glyph, picture.at(23, 0).glyph};
  };
  const struct {
    const char* first;  // the page's row 0
    const char* last;   // and row 24
    std::pair<char32_t, char32_t> shown;
  } cases[] = {
      {"T", "\xC4", {U'T', U'y'}},          // the main screen: the border goes
      {"\xB0", "P", {U'x', U'P'}},          // the intro: the shades go
      {"T", "P", {U'T', U'y'}},             // text in both: the last row goes
      {"\xB0", "\xC4", {U'\u2591', U'y'}},  // neither: the last row goes
  };
  put(1, "x");
  put(23, "y");
  for (const auto& c : cases) {
    put(0, c.first);
    put(24, c.last);
    EXPECT_EQ(top_and_bottom(), c.shown) << c.first << " " << c.last;
  }
}

TEST(TerminalPictureTest, SmallTerminalGetsANotice) {
  platform::Machine machine(platform::MachineConfig{});
  for (const auto& [columns, rows] : {std::pair{79, 25}, {80, 23}, {20, 3}, {1, 1}, {0, 0}}) {
    const TerminalPicture picture = ComposeTerminal(machine, true, columns, rows);
    std::u32string text;
    for (const TerminalCell& cell : picture.cells) text += cell.glyph;
    if (columns >= 24) {
      EXPECT_NE(text.find(U"The display needs 80x24."), std::u32string::npos);
    }
    EXPECT_EQ(picture.cells.size(), static_cast<size_t>(columns * rows));
  }
}

void SetDac(platform::Machine& machine, uint8_t index, platform::Rgb6 colour) {
  machine.vga().WriteByte(0x3C8, index, 0);
  machine.vga().WriteByte(0x3C9, colour.red, 0);
  machine.vga().WriteByte(0x3C9, colour.green, 0);
  machine.vga().WriteByte(0x3C9, colour.blue, 0);
}

uint8_t* Fill(platform::Machine& machine, uint8_t index) {
  machine.vga().SetMode(0x13);
  uint8_t* pixels = machine.memory() + platform::Vga::kGraphicsBase;
  std::fill(pixels, pixels + 320 * 200, index);
  return pixels;
}

TEST(TerminalPictureTest, Mode13FillsTheTerminalAtFourToThreeWithTheMeanOfEachHalfCell) {
  platform::Machine machine(platform::MachineConfig{});
  uint8_t* pixels = Fill(machine, 1);  // blue
  // The first cell of 80x25 covers pixels 0..3 across and 0..7 down: its upper half red.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) pixels[y * 320 + x] = 4;
  }
  // A one-pixel line of green in the upper half of the next cells: a quarter of their colour.
  for (int x = 4; x < 320; ++x) pixels[320 + x] = 2;

  // 80x25 cells hold 66x25 cells at 4:3, centred.
  const TerminalPicture picture = ComposeTerminal(machine, true, 80, 25);
  EXPECT_EQ(picture.at(0, 6), TerminalCell{});
  EXPECT_EQ(picture.at(0, 7), (TerminalCell{kUpperHalfBlock, 0xAA0000, 0x0000AA}));
  EXPECT_EQ(picture.at(0, 8), (TerminalCell{kUpperHalfBlock, 0x002B80, 0x0000AA}));
  EXPECT_EQ(picture.at(24, 72), (TerminalCell{kUpperHalfBlock, 0x0000AA, 0x0000AA}));
  EXPECT_EQ(picture.at(0, 73), TerminalCell{});
  // A tall terminal is filled in width: 40x15 cells, 22 rows down.
  const TerminalPicture tall = ComposeTerminal(machine, true, 40, 60);
  EXPECT_EQ(tall.at(21, 0), TerminalCell{});
  EXPECT_EQ(tall.at(22, 0).glyph, kUpperHalfBlock);
  EXPECT_EQ(tall.at(36, 39).background, 0x0000AAu);
  EXPECT_EQ(tall.at(37, 0), TerminalCell{});
}

// The oscilloscope's dots are single pixels of the palette's brightest colour; a flat trace
// lies on one pixel row across columns 110..209.
TEST(TerminalPictureTest, EveryDotOfAFlatTraceShows) {
  struct Case {
    int pixel_row;
    int cell_row;  // in an 80x25 terminal
    uint8_t dots;  // the braille dots of that pixel row, both columns
  };
  for (const Case c : {Case{129, 16, 0x09}, Case{131, 16, 0x12}, Case{198, 24, 0xC0}}) {
    platform::Machine machine(platform::MachineConfig{});
    uint8_t* pixels = Fill(machine, 1);
    for (int x = 110; x < 210; ++x) pixels[c.pixel_row * 320 + x] = 15;

    const TerminalPicture picture = ComposeTerminal(machine, true, 80, 25);
    // Pixels 110..209 fall in cells 22..43 of the 66 (columns 29..50 of the terminal).
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        const TerminalCell& cell = picture.at(row, column);
        const bool on_trace = row == c.cell_row && column >= 29 && column <= 50;
        SCOPED_TRACE(testing::Message()
                     << "pixel row " << c.pixel_row << ", cell " << row << "," << column);
        if (!on_trace) {
          EXPECT_FALSE(cell.glyph >= kBrailleBase && cell.glyph <= kBrailleBase + 0xFF);
          continue;
        }
        const auto dots = static_cast<uint8_t>(cell.glyph - kBrailleBase);
        // The first and last cells hold the trace's ends, the others both dot columns.
        const bool inner = column > 29 && column < 50;
        EXPECT_EQ(dots & ~c.dots, 0);
        EXPECT_TRUE(inner ? dots == c.dots : dots != 0);
        EXPECT_EQ(cell.foreground, 0xFFFFFFu);
        EXPECT_EQ(cell.background, 0x0000AAu);
      }
    }
  }
}

TEST(TerminalPictureTest, DotsShowAtEverySizeOverTheMeanOfTheRestOfTheCell) {
  for (const auto& [columns, rows] : {std::pair{132, 43}, {41, 13}, {400, 250}, {9, 4}}) {
    platform::Machine machine(platform::MachineConfig{});
    uint8_t* pixels = Fill(machine, 4);
    for (int i = 0; i < 256; ++i) SetDac(machine, static_cast<uint8_t>(i), {0, 0, 0});
    SetDac(machine, 1, {0, 0, 42});
    SetDac(machine, 4, {42, 0, 0});
    SetDac(machine, 200, {63, 0, 63});  // the brightest: the ink
    for (int y = 100; y < 200; ++y) std::fill(pixels + y * 320, pixels + y * 320 + 320, 1);
    for (int x = 110; x < 210; ++x) pixels[(x % 2 == 0 ? 99 : 100) * 320 + x] = 200;

    const TerminalPicture picture = ComposeTerminal(machine, true, columns, rows);
    int dots = 0;
    for (const TerminalCell& cell : picture.cells) {
      if (cell.glyph < kBrailleBase || cell.glyph > kBrailleBase + 0xFF) continue;
      dots += std::popcount(static_cast<unsigned>(cell.glyph - kBrailleBase));
      EXPECT_EQ(cell.foreground, 0xFF00FFu);
      // Red above row 100, blue below: a cell across the edge is some mix of the two.
      EXPECT_EQ(cell.background & 0x00FF00, 0u);
      EXPECT_NE(cell.background, 0u);
    }
    // Where a cell is one pixel wide, each of the 100 pixels is a dot of its own.
    SCOPED_TRACE(testing::Message() << columns << "x" << rows);
    EXPECT_GT(dots, 0);
    if (columns >= 320) {
      EXPECT_EQ(dots, 100);
    }
  }
}

TEST(TerminalPaletteTest, DepthFollowsColorTermAndTheTypesColours) {
  struct Case {
    std::string_view term;
    int colours;
    std::string_view colorterm;
    TerminalDepth depth;
  };
  const Case cases[] = {
      {"xterm-256color", 256, "truecolor", TerminalDepth::kDirect},
      {"tmux-256color", 256, "24bit", TerminalDepth::kDirect},
      {"xterm-direct", 0x1000000, "", TerminalDepth::kDirect},
      {"xterm-256color", 256, "", TerminalDepth::k256},
      {"xterm-256color", 256, "yes", TerminalDepth::k256},
      {"rxvt-16color", 16, "", TerminalDepth::k16},
      {"xterm", 8, "", TerminalDepth::k16},  // takes the bright forms
      {"mlterm", 8, "", TerminalDepth::k16},
      {"linux", 8, "", TerminalDepth::k16},
      {"ansi", 8, "", TerminalDepth::k8},
      {"xtermish", 8, "", TerminalDepth::k8},
      {"vt100", -1, "", TerminalDepth::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DepthForTerminal(c.term, c.colours, c.colorterm), c.depth) << c.term;
  }
  EXPECT_EQ(&PaletteForTerminal("linux"), &kVgaPalette);
  EXPECT_EQ(&PaletteForTerminal("mlterm-256color"), &kMltermPalette);
  EXPECT_EQ(&PaletteForTerminal("xterm"), &kXtermPalette);
}

uint32_t VgaColour(int i) {
  return Rgb8(platform::Vga::TextColour(static_cast<uint8_t>(i)));
}

TEST(TerminalPaletteTest, ExactDepthsWriteTheColoursThemselves) {
  TerminalColours direct(TerminalDepth::kDirect, kXtermPalette);
  EXPECT_EQ(direct.Sgr(0xFFFFFF, 0xAA5500), "0;38;2;255;255;255;48;2;170;85;0");
  TerminalColours cube(TerminalDepth::k256, kXtermPalette);
  EXPECT_EQ(cube.Sgr(0xFFFFFF, 0xAA5500), "0;38;5;231;48;5;130");
  EXPECT_EQ(Nearest256(0xFF0000), 196);
  EXPECT_EQ(Nearest256(0x0000AA), 19);   // cube blue 175
  EXPECT_EQ(Nearest256(0x808080), 244);  // grey ramp 128
  EXPECT_EQ(Nearest256(0x000000), 16);
  TerminalColours none(TerminalDepth::kNone, kXtermPalette);
  EXPECT_EQ(none.Sgr(0xFFFFFF, 0x0000AA), "0");
}

// A terminal that shows the VGA's colours gets each VGA pair as it is, whatever its contrast.
TEST(TerminalPaletteTest, VgaColouredTerminalGetsEveryPairUnchanged) {
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (const TerminalDepth depth : {TerminalDepth::k16, TerminalDepth::k8}) {
    const TerminalColours colours(depth, kVgaPalette);
    for (int background = 0; background < 8; ++background) {
      for (int foreground = 0; foreground < 16; ++foreground) {
        const auto pair = colours.ChooseAnsi(VgaColour(foreground), VgaColour(background),
                                             TerminalColours::Pair::kLegible);
        EXPECT_EQ(pair.foreground, ansi[foreground]) << foreground << " on " << background;
        EXPECT_EQ(pair.background, ansi[background]) << foreground << " on " << background;
      }
    }
  }
  TerminalColours bright(TerminalDepth::k16, kVgaPalette);
  EXPECT_EQ(bright.Sgr(VgaColour(15), VgaColour(1)), "0;97;44");
  TerminalColours bold(TerminalDepth::k8, kVgaPalette);
  EXPECT_EQ(bold.Sgr(VgaColour(15), VgaColour(1)), "0;1;37;44");
}

// Every attribute the screens use stays legible where it was on the VGA, on xterm's and
// mlterm's colours (whose light grey is near their white), and hidden text stays hidden.
TEST(TerminalPaletteTest, ScreenAttributesStayLegibleOnEightColourTerminals) {
  const uint8_t attributes[] = {0x17, 0x05, 0x08, 0x0F, 0x0C, 0x09, 0x07, 0x00, 0x03, 0x02, 0x1F,
                                0x1B, 0x19, 0x4F, 0x1C, 0x78, 0x1E, 0x60, 0x7F, 0x0D, 0x10, 0x0B,
                                0x15, 0x1D, 0x18, 0x12, 0x45, 0x13, 0x7C, 0x79, 0x69, 0x62, 0x6E,
                                0x5B, 0x04, 0x5E, 0x16, 0x14, 0x6F, 0x7E, 0x77, 0x11};
  for (const AnsiPalette* palette : {&kXtermPalette, &kMltermPalette}) {
    for (const TerminalDepth depth : {TerminalDepth::k16, TerminalDepth::k8}) {
      const TerminalColours colours(depth, *palette);
      for (const uint8_t attribute : attributes) {
        const uint32_t foreground = VgaColour(attribute & 0x0F);
        const uint32_t background = VgaColour(attribute >> 4);
        const auto pair =
            colours.ChooseAnsi(foreground, background, TerminalColours::Pair::kLegible);
        const double shown =
            ContrastRatio((*palette)[pair.foreground], (*palette)[pair.background]);
        const double vga = ContrastRatio(foreground, background);
        SCOPED_TRACE(testing::Message() << std::hex << int{attribute} << " depth "
                                        << static_cast<int>(depth) << " shown " << shown);
        EXPECT_LT(pair.background, depth == TerminalDepth::k8 ? 8 : 16);
        if (vga == 1.0) {
          EXPECT_EQ(pair.foreground, pair.background);
        } else {
          EXPECT_GE(shown, std::min(vga, 3.0) * 0.75);
        }
      }
    }
  }
  // xterm: white on light grey is white on its mid grey (colour 8, a bright background).
  TerminalColours xterm(TerminalDepth::k16, kXtermPalette);
  EXPECT_EQ(xterm.Sgr(VgaColour(15), VgaColour(7)), "0;97;100");
  // Picture halves keep their nearest colours, however close; text on them does not.
  EXPECT_EQ(xterm.Sgr(0xC0C0C0, 0xFFFFFF, TerminalColours::Pair::kAreas), "0;37;107");
  EXPECT_EQ(xterm.Sgr(0xC0C0C0, 0xFFFFFF), "0;90;107");
}

}  // namespace
}  // namespace host
