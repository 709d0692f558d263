// Drawing on text page 1 (B900:0000), the page every screen of the program is written to.
//
// A cell (row, column) sits at text offset row * 160 + column * 2: the character byte, then the
// attribute byte (bits 0-3 foreground, 4-6 background, 7 blink). Offsets are 16-bit and wrap
// inside the segment; nothing is clipped at the edge of the page.
//
// Text arguments are byte pointers into the program's data or, through pc::Bytes, into far
// memory. Counts and widths of 0 are never passed.
#pragma once

#include <cstdint>

inline constexpr uint16_t kTextPageSegment = 0xB900;

constexpr uint16_t TextOffset(uint16_t row, uint16_t column) {
  return static_cast<uint16_t>(row * 160 + column * 2);
}

// Length-prefixed string of 13 blanks: clears a 13-cell name field through WriteField.
inline constexpr uint8_t BlankName[14] = {13,  ' ', ' ', ' ', ' ', ' ', ' ',
                                          ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// The count bytes from chars become the characters of the cells from offset on, zero bytes
// included; attributes stay. count: 1..128.
void WriteChars(const uint8_t* chars, uint16_t offset, uint8_t count);

// Width cells from offset: the characters of the length-prefixed text, then blanks, all in
// attribute. A text longer than width is cut. width: 1..254.
void WriteField(const uint8_t* text, uint16_t offset, uint8_t attribute, uint8_t width);

// Sets the attributes of count cells from (row, column); characters stay. count: 1..255.
void PaintCells(uint16_t column, uint8_t count, uint16_t row, uint8_t attribute);

// The decimal digits of value, most significant first, as characters from offset on; no
// leading zeros, no padding, attributes stay. Cells right of the last digit are not blanked.
void WriteDecimal(uint32_t value, uint16_t offset);
