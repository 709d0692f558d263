// The terminal's picture of the display, cell by cell, before any terminal library draws it:
// text mode as the 80x25 page in the middle (24 of its rows in a terminal of 24);
// mode 13h scaled to fill the terminal at 4:3, each cell a half block of the mean colours of
// its two halves, or, where the palette's brightest colour (the oscilloscope's dots) falls in
// it, a braille pattern with a dot for each place such a pixel falls on, over the mean of the
// rest; a terminal too small for the text page gets a notice instead.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace host {

struct TerminalCell {
  char32_t glyph = U' ';
  uint32_t foreground = 0xAAAAAA;  // 0xRRGGBB
  uint32_t background = 0x000000;
  bool operator==(const TerminalCell&) const = default;
};

struct TerminalPicture {
  int columns = 0;
  int rows = 0;
  std::vector<TerminalCell> cells;  // row by row
  TerminalCell& at(int row, int column) {
    return cells[static_cast<size_t>(row) * columns + column];
  }
  const TerminalCell& at(int row, int column) const {
    return cells[static_cast<size_t>(row) * columns + column];
  }
};

inline constexpr char32_t kUpperHalfBlock = U'\u2580';
inline constexpr char32_t kBrailleBase = U'\u2800';

// status: the host's status row, shown when the terminal has a row beyond the page's 25 (and
// room for its 80 columns): right under the page in text mode, on the last row in mode 13h.
TerminalPicture ComposeTerminal(const platform::Machine& machine, bool blink_visible, int columns,
                                int rows, std::u32string_view status = {});

inline constexpr uint32_t kStatusForeground = 0x000000;
inline constexpr uint32_t kStatusBackground = 0xAAAAAA;

}  // namespace host
