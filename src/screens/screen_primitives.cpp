/*
 * Writes characters and attributes straight into the memory of text page 1. The functions share no
 * state, and each cell access goes through Cell, whose 16-bit offset makes addresses wrap.
 */
#include "screens/screen_primitives.h"

#include "platform/pc.h"

namespace {

uint8_t& Cell(uint16_t offset) {
  return *pc::Bytes(pc::FarPtr{kTextPageSegment, offset});
}

}  // namespace

void WriteChars(const uint8_t* chars, uint16_t offset, uint8_t count) {
  for (uint8_t i = 0; i < count; ++i) Cell(offset + 2 * i) = chars[i];
}

void WriteField(const uint8_t* text, uint16_t offset, uint8_t attribute, uint8_t width) {
  const uint8_t length = text[0];
  for (unsigned i = 1; i <= width; ++i) {
    const uint16_t cell = offset + 2 * (i - 1);
    Cell(cell) = i <= length ? text[i] : ' ';
    Cell(cell + 1) = attribute;
  }
}

void PaintCells(uint16_t column, uint8_t count, uint16_t row, uint8_t attribute) {
  // The attribute is the second byte of a cell, hence the 1.
  const uint16_t first = TextOffset(row, column) + 1;
  for (uint8_t i = 0; i < count; ++i) Cell(first + 2 * i) = attribute;
}

void WriteDecimal(uint32_t value, uint16_t offset) {
  uint8_t digits[10];  // 2^32 has ten decimal digits
  uint8_t count = 0;
  // The body runs once even for 0, which therefore shows one digit.
  do {
    digits[count++] = static_cast<uint8_t>(value % 10);
    value /= 10;
  } while (value != 0);
  // Digits were collected from the right: 205 is stored as 5, 0, 2 and read backwards here.
  for (uint8_t i = 0; i < count; ++i) Cell(offset + 2 * i) = '0' + digits[count - 1 - i];
}
