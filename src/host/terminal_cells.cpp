/*
 * Turns the machine's display into a grid of terminal cells, each with a glyph and two colours.
 * ComposeTerminal sizes the grid and picks the source: mode 0x13 is scaled to whatever size there
 * is, text is copied when 80x25 fits, and otherwise a notice is written. The composers index the
 * grid directly and depend on the size checks made there.
 */
#include "host/terminal_cells.h"

#include <algorithm>
#include <string>

#include "host/cp437.h"
#include "host/display_frame.h"

namespace host {

namespace {

void ComposeText(const platform::Machine& machine, bool blink_visible, TerminalPicture& picture) {
  const uint8_t* page = machine.displayed_text_page();
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      // A text row is 160 bytes, character and attribute in turn, so row 1, column 2 starts at
      // byte 164.
      const uint8_t code = page[row * 160 + column * 2];
      const uint8_t attribute = page[row * 160 + column * 2 + 1];
      TerminalCell& cell = picture.at(row, column);
      // Bits 4-6 are the background, bits 0-3 the foreground and bit 7 blinking: 0x1F is colour 15
      // on colour 1.
      cell.background = Rgb8(platform::Vga::TextColour((attribute >> 4) & 0x07));
      cell.foreground = Rgb8(platform::Vga::TextColour(attribute & 0x0F));
      const bool shown = (attribute & 0x80) == 0 || blink_visible;
      cell.glyph = shown ? Cp437ToUnicode(code) : U' ';
    }
  }
}

void ComposeMode13(const platform::Machine& machine, TerminalPicture& picture) {
  // Half-block cells are about square, two to a character cell.
  int width = picture.columns;
  // Keeps the picture at 4:3, with height in half cells. At 80x25 the width of 80 asks for 60,
  // more than the 50 there are, so it becomes 66 by 50.
  int height = width * 3 / 4;
  if (height > picture.rows * 2) {
    height = picture.rows * 2;
    width = height * 4 / 3;
  }
  const int left = (picture.columns - width) / 2;
  // Divided by 4 because the spare half cells are halved once for centring and once to count rows:
  // at 40x25 height is 30, and top is (50 - 30) / 4 = 5.
  const int top = (picture.rows * 2 - height) / 4;
  const auto& dac = machine.vga().dac();
  const uint8_t* pixels = machine.memory() + platform::Vga::kGraphicsBase;
  auto colour_at = [&](int x, int y) {
    // An odd height leaves the lower half of the last row outside the picture; it is black.
    if (y >= height) return uint32_t{0};
    return Rgb8(dac[pixels[(y * 200 / height) * 320 + x * 320 / width]]);
  };
  // A terminal one column wide gives height 0 and no rows, so colour_at never divides by zero.
  for (int row = 0; row < (height + 1) / 2; ++row) {
    for (int x = 0; x < width; ++x) {
      TerminalCell& cell = picture.at(top + row, left + x);
      cell.glyph = kUpperHalfBlock;
      cell.foreground = colour_at(x, row * 2);
      cell.background = colour_at(x, row * 2 + 1);
    }
  }
}

void ComposeNotice(TerminalPicture& picture) {
  const std::u32string lines[] = {
      U"The display needs 80x25.",
      U"Make the terminal larger.",
  };
  // With a single row the middle would be -1; the clamp then shows just the first line.
  const int first = std::max(0, picture.rows / 2 - 1);
  for (int i = 0; i < 2 && first + i < picture.rows; ++i) {
    const int length = std::min(static_cast<int>(lines[i].size()), picture.columns);
    const int left = (picture.columns - length) / 2;
    for (int x = 0; x < length; ++x) {
      TerminalCell& cell = picture.at(first + i, left + x);
      cell.glyph = lines[i][static_cast<size_t>(x)];
      cell.foreground = 0xFFFFFF;
    }
  }
}

}  // namespace

TerminalPicture ComposeTerminal(const platform::Machine& machine, bool blink_visible, int columns,
                                int rows) {
  TerminalPicture picture{std::max(columns, 0), std::max(rows, 0), {}};
  picture.cells.resize(static_cast<size_t>(picture.columns) * picture.rows);
  // Zero or negative sizes end here, before a composer touches a cell.
  if (picture.cells.empty()) return picture;
  if (machine.vga().mode() == 0x13) {
    ComposeMode13(machine, picture);
  } else if (columns < 80 || rows < 25) {
    ComposeNotice(picture);
  } else {
    ComposeText(machine, blink_visible, picture);
  }
  return picture;
}

}  // namespace host
