/*
 * Turns the byte stream into character and attribute pairs in one pass, carrying the attribute,
 * the current cell and the line start from code to code.
 */
#include "screens/crunched_image.h"

void DecodeCrunchedImage(const uint8_t* image, uint16_t size, uint8_t* text_segment) {
  using namespace crunched;
  uint8_t attribute = 0x00;
  uint16_t cell = 0;
  uint16_t line_start = 0;
  const auto put = [&](uint8_t character) {
    text_segment[cell] = character;
    text_segment[static_cast<uint16_t>(cell + 1)] = attribute;
    cell += 2;
  };
  const uint8_t* const end = image + size;
  while (image != end) {
    const uint8_t code = *image++;
    if (code < kFirstBackground) {
      attribute = (attribute & 0xF0) | code;
    } else if (code < kNewLine) {
      // Mask 8Fh keeps the blink bit and the foreground: code 14h turns attribute 8Fh into CFh.
      attribute = (attribute & 0x8F) | ((code - kFirstBackground) << 4);
    } else if (code == kNewLine) {
      line_start += 160;
      cell = line_start;
    } else if (code == kBlankRun || code == kCharacterRun) {
      const int operands = code == kBlankRun ? 1 : 2;
      if (end - image < operands) return;
      // Counted as unsigned, not in a byte, so an operand of 255 gives 256 cells.
      const unsigned count = image[0] + 1u;
      const uint8_t character = code == kBlankRun ? ' ' : image[1];
      image += operands;
      for (unsigned i = 0; i < count; ++i) put(character);
    } else if (code == kBlinkToggle) {
      attribute ^= 0x80;
    } else if (code >= kFirstCharacter) {
      put(code);
    }
  }
}
