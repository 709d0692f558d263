/*
 * Turns one Unicode character into what a terminal without UTF-8 can print: a single byte, with
 * flags for the alternate set, swapped colours or blended colours. PlainGlyphFor tries printable
 * ASCII, then box drawing, then braille, then a table of single characters, and answers '?' for
 * what is left. Frames, the medium shade, dots and the degree sign become a VT100 letter first, so
 * that the terminal's LineDrawingSet decides between its own byte and an ASCII substitute.
 */
#include "host/terminal/terminal_glyphs.h"

namespace host {

namespace {

// The VT100 letter of a box-drawing character (U+2500..U+256C), single and double lines
// alike; 0 for the others.
char BoxLetter(char32_t glyph) {
  switch (glyph) {
    case U'\u2500':
    case U'\u2550':
      return 'q';
    case U'\u2502':
    case U'\u2551':
      return 'x';
    case U'\u250C':
    case U'\u2552':
    case U'\u2553':
    case U'\u2554':
      return 'l';
    case U'\u2510':
    case U'\u2555':
    case U'\u2556':
    case U'\u2557':
      return 'k';
    case U'\u2514':
    case U'\u2558':
    case U'\u2559':
    case U'\u255A':
      return 'm';
    case U'\u2518':
    case U'\u255B':
    case U'\u255C':
    case U'\u255D':
      return 'j';
    case U'\u251C':
    case U'\u255E':
    case U'\u255F':
    case U'\u2560':
      return 't';
    case U'\u2524':
    case U'\u2561':
    case U'\u2562':
    case U'\u2563':
      return 'u';
    case U'\u252C':
    case U'\u2564':
    case U'\u2565':
    case U'\u2566':
      return 'w';
    case U'\u2534':
    case U'\u2567':
    case U'\u2568':
    case U'\u2569':
      return 'v';
    case U'\u253C':
    case U'\u256A':
    case U'\u256B':
    case U'\u256C':
      return 'n';
    default:
      return 0;
  }
}

// What stands in for a line-drawing letter the terminal does not have.
char AsciiForLetter(char letter) {
  switch (letter) {
    case 'q':
      return '-';
    case 'x':
      return '|';
    case 'a':
      return ':';
    case '~':
      return '.';
    case 'f':
      return 'o';
    default:
      return '+';
  }
}

// A zero entry means that the terminal offers no byte for the letter. With an empty set U+2550
// becomes 'q' and then an unflagged '-'; a set that maps 'q' gives its byte with the alternate
// flag.
PlainGlyph Alternate(char letter, const LineDrawingSet& line_drawing) {
  if (const char code = line_drawing[letter]) return PlainGlyph{code, true, false};
  return PlainGlyph{AsciiForLetter(letter), false, false};
}

// Braille cells (the oscilloscope's dots): where the dots are, top or bottom half.
char AsciiForBraille(char32_t glyph) {
  // The offset into the block is a mask of the eight dots. Bits 0, 1, 3 and 4 (0x1B) are the upper
  // two rows, bits 2, 5, 6 and 7 (0xE4) the lower two. U+2801 has only bit 0 and gives an
  // apostrophe, U+2847 (0x47) touches both halves and gives ':', U+2800 a space.
  const unsigned dots = static_cast<unsigned>(glyph - U'\u2800');
  const bool top = (dots & 0x1B) != 0;
  const bool bottom = (dots & 0xE4) != 0;
  return top && bottom ? ':' : top ? '\'' : bottom ? '.' : ' ';
}

}  // namespace

LineDrawingSet::LineDrawingSet(std::string_view acsc) {
  // The bound i + 1 skips an odd byte at the end and makes an empty string leave every code 0. If
  // a letter comes twice, the later pair wins.
  for (size_t i = 0; i + 1 < acsc.size(); i += 2) {
    const auto letter = static_cast<unsigned char>(acsc[i]);
    // The table has 128 entries, so a letter byte from 128 up is dropped rather than written past
    // its end.
    if (letter < 128) codes_[letter] = acsc[i + 1];
  }
}

PlainGlyph PlainGlyphFor(char32_t glyph, const LineDrawingSet& line_drawing) {
  if (glyph >= 0x20 && glyph < 0x7F) return PlainGlyph{static_cast<char>(glyph), false, false};
  if (const char letter = BoxLetter(glyph)) return Alternate(letter, line_drawing);
  if (glyph >= U'\u2800' && glyph <= U'\u28FF') {
    return PlainGlyph{AsciiForBraille(glyph), false, false};
  }
  switch (glyph) {
    case U'\u2591':  // light shade
      return PlainGlyph{'.', false, false};
    case U'\u2592':  // medium shade
      return Alternate('a', line_drawing);
    case U'\u2593':  // dark shade
      return PlainGlyph{'#', false, false};
    case U'\u2588':  // full block
      // A blank shows only its background, so the swap fills the cell with the foreground colour.
      return PlainGlyph{' ', false, true};
    case U'\u2580':  // half blocks
    case U'\u2584':
    case U'\u258C':
    case U'\u2590':
      return PlainGlyph{' ', false, false, true};
    case U'\u25AC':  // black rectangle: the channel level bars
    case U'\u2261':
      return PlainGlyph{'=', false, false};
    case U'\u25A0':
      return PlainGlyph{'#', false, false};
    case U'\u00B7':
    case U'\u2219':
    case U'\u2022':
      return Alternate('~', line_drawing);
    case U'\u00B0':
      return Alternate('f', line_drawing);
    case U'\u25BA':
    case U'\u2192':
      return PlainGlyph{'>', false, false};
    case U'\u25C4':
    case U'\u2190':
      return PlainGlyph{'<', false, false};
    case U'\u25B2':
    case U'\u2191':
      return PlainGlyph{'^', false, false};
    case U'\u25BC':
    case U'\u2193':
      return PlainGlyph{'v', false, false};
    case U' ':
    case U'\u00A0':
      return PlainGlyph{};
    default:
      return PlainGlyph{'?', false, false};
  }
}

}  // namespace host
