/*
 * Picks the IRQ field out of the ULTRASND text by counting commas, then asks the card's latch
 * table whether that line has a code.
 */
#include "host/card_irq.h"

#include "card/card_reset.h"

namespace host {

uint8_t PlayerCardIrq(std::string_view ultrasnd) {
  const std::string_view value = ultrasnd.substr(0, 16);
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    if (const size_t comma = value.find(',', start); comma != std::string_view::npos) {
      start = comma + 1;
    }
  }
  const size_t end = value.find(',', start);
  // The field needs a closing comma within the 16 characters: "220,1,1,11,7" gives 11, while
  // "220,1,1,11" gives 0.
  if (end == std::string_view::npos) return 0;
  uint16_t irq = 0;
  for (const char c : value.substr(start, end - start)) {
    // Characters other than digits are skipped rather than ending the number, so "1x1" reads as
    // 11.
    if (c >= '0' && c <= '9') irq = static_cast<uint16_t>(irq * 10 + (c - '0'));
  }
  return static_cast<uint8_t>(irq);
}

std::optional<std::string> CardIrqFault(const std::optional<std::string>& ultrasnd) {
  if (!ultrasnd || ultrasnd->empty()) return std::nullopt;
  const uint8_t irq = PlayerCardIrq(*ultrasnd);
  if (IrqLatchCode(irq) != 0) return std::nullopt;
  return "the card's IRQ " + std::to_string(irq) + " has no interrupt line";
}

}  // namespace host
