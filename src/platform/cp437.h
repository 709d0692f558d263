// Code page 437, the VGA's character set, as Unicode: what a text cell shows, for UTF-8 output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The character that glyph `code` shows: 00h is a blank, 01h-1Fh and 7Fh their graphic glyphs
// (smileys, card suits, arrows, the house).
char32_t Cp437ToUnicode(uint8_t code);
// The same character as UTF-8 (1 to 3 bytes).
std::string_view Cp437ToUtf8(uint8_t code);
// The code that shows character c (the inverse of Cp437ToUnicode; a blank is 20h); none when
// code page 437 has no glyph for it.
std::optional<uint8_t> UnicodeToCp437(char32_t c);
// A character of the Basic Multilingual Plane as UTF-8, appended to out.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace platform
