// The crunched text-image format: a byte stream of colour codes, runs and characters that
// draws a text page.
//
//   00h-0Fh  foreground := code                 18h        next line: one row below the line start
//   10h-17h  background := code - 10h           19h n      n + 1 blanks
//   1Bh      blink bit toggled                  1Ah n c    n + 1 copies of character c
//   1Ch-1Fh  nothing                            20h-FFh    the character itself
//
// Decoding starts with attribute 00h at offset 0. Cells run on past column 79 into the next
// row; a new line restarts at the row below the line start, not below the current cell.
#pragma once

#include <cstdint>

namespace crunched {

inline constexpr uint8_t kFirstBackground = 16;
inline constexpr uint8_t kNewLine = 24;
inline constexpr uint8_t kBlankRun = 25;
inline constexpr uint8_t kCharacterRun = 26;
inline constexpr uint8_t kBlinkToggle = 27;
inline constexpr uint8_t kFirstCharacter = 32;

}  // namespace crunched

// Decodes size bytes of a crunched image into the 64 KiB text segment that text_segment points
// at (offset 0 is the top left cell). Offsets wrap at 64 KiB; an image cut short inside the
// operands of a run stops there.
void DecodeCrunchedImage(const uint8_t* image, uint16_t size, uint8_t* text_segment);
