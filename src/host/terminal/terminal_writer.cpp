/*
 * Produces the bytes that bring a terminal from one picture to the next. Update picks the cells
 * that differ, and Write adds a cursor move, colours or a change of character set only where the
 * tracked state does not already match. Cursor and colours are remembered between updates, so the
 * bytes must reach the terminal complete and in order.
 */
#include "host/terminal/terminal_writer.h"

#include <utility>

#include "platform/cp437.h"

namespace host {

namespace {

// Half and full blocks: two areas of colour, not a glyph on a ground.
bool IsAreaFill(char32_t glyph) {
  return glyph == U'\u2580' || glyph == U'\u2584' || glyph == U'\u2588' || glyph == U'\u258C' ||
         glyph == U'\u2590';
}

// Averages each channel by itself; the 1 rounds halves up, so 0x00 and 0xFF give 0x80.
uint32_t Mean(uint32_t a, uint32_t b) {
  uint32_t mean = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    mean |= (((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + 1) / 2 << shift;
  }
  return mean;
}

}  // namespace

std::string TerminalWriter::Update(const TerminalPicture* shown, const TerminalPicture& picture) {
  const bool full =
      shown == nullptr || shown->columns != picture.columns || shown->rows != picture.rows;
  std::string out;
  for (int y = 0; y < picture.rows; ++y) {
    for (int x = 0; x < picture.columns; ++x) {
      const TerminalCell& cell = picture.at(y, x);
      // full is tested first because shown may be null.
      if (!full && shown->at(y, x) == cell) continue;
      Write(y, x, cell, x + 1 == picture.columns, out);
    }
  }
  // Ending in the normal set keeps text from elsewhere from appearing as line drawing, and is why
  // Forget need not touch this flag.
  if (in_line_drawing_) {
    out += charset_.leave_line_drawing;
    in_line_drawing_ = false;
  }
  return out;
}

void TerminalWriter::Forget() {
  // Sgr's strings are not empty, so the next cell is certain to write its colours again.
  sgr_.clear();
  row_ = -1;
  column_ = -1;
}

void TerminalWriter::Write(int row, int column, const TerminalCell& cell, bool last_column,
                           std::string& out) {
  if (row != row_ || column != column_) {
    // CUP counts from 1: row 0, column 4 is sent as 1;5.
    out += "\033[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
  }
  PlainGlyph plain;
  if (!charset_.utf8) plain = PlainGlyphFor(cell.glyph, charset_.line_drawing);
  const auto pair =
      IsAreaFill(cell.glyph) ? TerminalColours::Pair::kAreas : TerminalColours::Pair::kLegible;
  uint32_t foreground = cell.foreground;
  uint32_t background = cell.background;
  if (plain.reverse) std::swap(foreground, background);
  if (plain.blend) foreground = background = Mean(foreground, background);
  const std::string& sgr = colours_.Sgr(foreground, background, pair);
  if (sgr != sgr_) {
    out += "\033[" + sgr + 'm';
    sgr_ = sgr;
  }
  if (charset_.utf8) {
    platform::AppendUtf8(out, cell.glyph);
  } else {
    if (plain.alternate != in_line_drawing_) {
      out += plain.alternate ? charset_.enter_line_drawing : charset_.leave_line_drawing;
      in_line_drawing_ = plain.alternate;
    }
    out += plain.code;
  }
  // After the last column the cursor waits to wrap; where it is then depends on the terminal.
  row_ = last_column ? -1 : row;
  column_ = last_column ? -1 : column + 1;
}

}  // namespace host
