// HexDigits: a byte b is shown as HexDigits[b / 16] followed by HexDigits[b % 16].
#pragma once

#include <array>
#include <cstdint>

inline constexpr char HexDigits[] = "0123456789ABCDEF";

// The two characters of b in hexadecimal, high digit first.
constexpr std::array<uint8_t, 2> HexPair(uint8_t b) {
  return {static_cast<uint8_t>(HexDigits[b >> 4]), static_cast<uint8_t>(HexDigits[b & 0x0F])};
}
