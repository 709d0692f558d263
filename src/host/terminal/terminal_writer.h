// The bytes that draw a terminal picture: cursor moves (ECMA-48 CUP), colours as SGR
// sequences of the terminal's depth, and each glyph in UTF-8, or from the line-drawing set and
// ASCII on a terminal that cannot show UTF-8. Only the cells that changed are written.
#pragma once

#include <string>
#include <utility>

#include "host/terminal/terminal_cells.h"
#include "host/terminal/terminal_glyphs.h"
#include "host/terminal/terminal_palette.h"

namespace host {

// How glyphs reach the terminal.
struct TerminalCharset {
  bool utf8 = true;
  // Without UTF-8: the line-drawing set and the sequences that switch to it and back.
  LineDrawingSet line_drawing;
  std::string enter_line_drawing;
  std::string leave_line_drawing;
};

class TerminalWriter {
 public:
  TerminalWriter(TerminalColours colours, TerminalCharset charset)
      : colours_(std::move(colours)), charset_(std::move(charset)) {}

  // The bytes that turn a screen showing `shown` into one showing `picture`; every cell when
  // shown is null or of another size.
  std::string Update(const TerminalPicture* shown, const TerminalPicture& picture);

  // Something else wrote to the terminal: the cursor and the colours are not known any more.
  void Forget();

 private:
  void Write(int row, int column, const TerminalCell& cell, bool last_column, std::string& out);

  TerminalColours colours_;
  TerminalCharset charset_;
  std::string sgr_;  // the parameters in effect; empty: not known
  int row_ = -1;     // where the cursor is; -1: not known
  int column_ = -1;
  bool in_line_drawing_ = false;
};

}  // namespace host
