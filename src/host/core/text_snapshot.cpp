/*
 * Both functions walk the displayed page's 80 by 25 cells of two bytes, character first and
 * attribute second; the snapshot builds on the plain page text.
 */
#include "host/core/text_snapshot.h"

#include "platform/cp437.h"

namespace host {

std::string PageText(const platform::Machine& machine) {
  const uint8_t* page = machine.displayed_text_page();
  std::string text;
  // Two bytes a character is an estimate; box-drawing characters take three in UTF-8, and the
  // string then grows.
  text.reserve(25 * 81 * 2);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      text += platform::Cp437ToUtf8(page[row * 160 + column * 2]);
    }
    text += '\n';
  }
  return text;
}

std::string TextSnapshot(const platform::Machine& machine) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  const uint8_t* page = machine.displayed_text_page();
  std::string text = PageText(machine);
  text.reserve(text.size() + 1 + 25 * 161);
  text += '\n';
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      // Row 1, column 2 reads byte 165; an attribute of 1Fh becomes "1F".
      const uint8_t attribute = page[row * 160 + column * 2 + 1];
      text += kHexDigits[attribute >> 4];
      text += kHexDigits[attribute & 0x0F];
    }
    text += '\n';
  }
  return text;
}

}  // namespace host
