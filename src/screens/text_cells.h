// Single cells of text page 1, for the drawing that runs at interrupt level.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "screens/hex_digits.h"
#include "screens/screen_primitives.h"

inline void PutCharacter(uint16_t row, uint16_t column, uint8_t character) {
  pc::PokeByte(pc::FarPtr{kTextPageSegment, TextOffset(row, column)}, character);
}

inline void PutAttribute(uint16_t row, uint16_t column, uint8_t attribute) {
  pc::PokeByte(pc::FarPtr{kTextPageSegment, static_cast<uint16_t>(TextOffset(row, column) + 1)},
               attribute);
}

inline void PutHexDigit(uint16_t row, uint16_t column, uint8_t nibble) {
  PutCharacter(row, column, static_cast<uint8_t>(HexDigits[nibble & 0x0F]));
}

// Two hexadecimal digits, high digit first.
inline void PutHexByte(uint16_t row, uint16_t column, uint8_t value) {
  const auto digits = HexPair(value);
  PutCharacter(row, column, digits[0]);
  PutCharacter(row, static_cast<uint16_t>(column + 1), digits[1]);
}
