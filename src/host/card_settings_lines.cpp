/*
 * Scans the program's output for its port and IRQ lines and converts their text with the program's
 * own parsers. A line not yet written leaves its field empty, and MissingInterruptLine treats an
 * empty IRQ as no fault, so the output can be read again as it grows.
 */
#include "host/card_settings_lines.h"

#include <algorithm>
#include <cstring>

#include "card/card_reset.h"
#include "shell/card_settings.h"
#include "shell/program_main.h"

namespace host {

namespace {

constexpr size_t kFieldLimit = 16;

// The rest of the first line that starts with label, without a suffix and the line end.
std::optional<std::string> LineAfter(std::string_view text, std::string_view label,
                                     std::string_view suffix) {
  // A last line without a line feed still counts: end becomes the text's size, and start then
  // passes it, which ends the loop.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with(label)) {
      line.remove_prefix(label.size());
      // For the label "Port: " and suffix "h", "Port: 220h" leaves "220". An empty suffix always
      // matches and removes nothing.
      if (line.ends_with(suffix)) line.remove_suffix(suffix.size());
      return std::string(line);
    }
    start = end + 1;
  }
  return std::nullopt;
}

// A field as the program's parsers take it: a length byte, then the characters.
template <typename Parse>
uint16_t ParseField(const std::string& text, Parse parse) {
  uint8_t field[kFieldLimit + 1] = {};
  // Text beyond 16 characters is cut so that the length byte and the copy stay within the 17-byte
  // field.
  field[0] = static_cast<uint8_t>(std::min(text.size(), kFieldLimit));
  std::memcpy(field + 1, text.data(), field[0]);
  return parse(field);
}

}  // namespace

CardSettingsLines ReadCardSettingsLines(std::string_view program_stdout) {
  CardSettingsLines settings;
  if (const auto port = LineAfter(program_stdout, kPortLineLabel, "h")) {
    settings.port = ParseField(*port, ParseHexPort);
  }
  if (const auto irq = LineAfter(program_stdout, kIrqLineLabel, "")) {
    settings.irq = ParseField(*irq, ParseDecimalIrq);
  }
  return settings;
}

bool IrqHasInterruptLine(uint16_t irq) {
  return irq < 16 && IrqLatchCode(static_cast<uint8_t>(irq)) != 0 && IrqVectorTable[irq] != 0;
}

std::optional<std::string> MissingInterruptLine(const CardSettingsLines& settings) {
  if (!settings.irq || IrqHasInterruptLine(*settings.irq)) return std::nullopt;
  // The suggested lines come from the same test that rejected this one, so the advice never names
  // the IRQ at fault.
  std::string usable;
  for (uint16_t irq = 0; irq < 16; ++irq) {
    if (!IrqHasInterruptLine(irq)) continue;
    if (!usable.empty()) usable += ", ";
    usable += std::to_string(irq);
  }
  return "the card's IRQ " + std::to_string(*settings.irq) +
         " has no interrupt line, so nothing plays: give ULTRASND an IRQ of " + usable +
         " (such as ULTRASND=220,1,1,11,7)";
}

}  // namespace host
