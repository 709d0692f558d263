#include "host/core/shown_name.h"

#include <cstdint>
#include <cstdio>

namespace host {

namespace {

// The length of the printable UTF-8 sequence that starts text, 0 when it starts with a byte to
// escape: C0 controls and DEL, C1 controls (U+0080..U+009F), and anything not valid UTF-8
// (overlong forms, surrogates, past U+10FFFF, cut short).
size_t PrintableLength(std::string_view text) {
  // The lead bytes of the longer sequences, and the least code point each may hold.
  struct Form {
    uint8_t first, last;
    size_t length;
    uint8_t bits;
    uint32_t least;
  };
  static constexpr Form kForms[] = {
      {0xC2, 0xDF, 2, 0x1F, 0xA0},  // from U+00A0: past the C1 controls
      {0xE0, 0xEF, 3, 0x0F, 0x800},
      {0xF0, 0xF4, 4, 0x07, 0x10000},
  };
  const auto lead = static_cast<uint8_t>(text[0]);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  for (const Form& form : kForms) {
    if (lead < form.first || lead > form.last) continue;
    if (text.size() < form.length) return 0;
    uint32_t code = lead & form.bits;
    for (size_t i = 1; i < form.length; ++i) {
      const auto next = static_cast<uint8_t>(text[i]);
      if ((next & 0xC0u) != 0x80) return 0;
      code = code << 6 | (next & 0x3Fu);
    }
    const bool valid = code >= form.least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return valid ? form.length : 0;
  }
  return 0;
}

std::string Escaped(std::string_view text, bool keep_line_breaks) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    if (keep_line_breaks && text[0] == '\n') {
      shown += '\n';
      text.remove_prefix(1);
      continue;
    }
    const size_t length = PrintableLength(text);
    if (length > 0) {
      shown.append(text.substr(0, length));
      text.remove_prefix(length);
      continue;
    }
    char code[5];
    std::snprintf(code, sizeof code, "\\x%02x", unsigned{static_cast<uint8_t>(text[0])});
    shown += code;
    text.remove_prefix(1);
  }
  return shown;
}

}  // namespace

std::string ShownName(std::string_view name) {
  return Escaped(name, false);
}

std::string ShownMessage(std::string_view message) {
  return Escaped(message, true);
}

}  // namespace host
