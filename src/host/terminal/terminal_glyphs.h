// Glyphs for a terminal that cannot show UTF-8: frames from the terminal's line-drawing set
// (the VT100 alternate character set, as its terminfo acsc string offers it), shades and the
// rest in ASCII. Double lines become single ones; a full block is a blank in reverse colours,
// a half block a blank in the mean of its two colours.
#pragma once

#include <array>
#include <string_view>

namespace host {

// The line-drawing characters a terminal has: for each VT100 letter ('q' a horizontal line,
// 'l' a top left corner, ...), the byte that shows it in the alternate set, or 0.
class LineDrawingSet {
 public:
  LineDrawingSet() = default;
  // From terminfo's acsc: pairs of the VT100 letter and the terminal's byte.
  explicit LineDrawingSet(std::string_view acsc);

  char operator[](char letter) const {
    return static_cast<unsigned char>(letter) < 128 ? codes_[static_cast<unsigned char>(letter)]
                                                    : 0;
  }

 private:
  std::array<char, 128> codes_{};
};

struct PlainGlyph {
  char code = ' ';         // ASCII, or the byte of the alternate set
  bool alternate = false;  // written between the terminal's smacs and rmacs
  bool reverse = false;    // foreground and background swap
  bool blend = false;      // a blank in the mean of foreground and background
};

PlainGlyph PlainGlyphFor(char32_t glyph, const LineDrawingSet& line_drawing);

}  // namespace host
