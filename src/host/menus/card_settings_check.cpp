/*
 * Copies the ULTRASND text into a length-prefixed buffer for the player's parser, then tests the
 * resulting IRQ and port against what the player and machine can use. The two checks that produce
 * messages accept empty settings and return nothing for them, so a missing variable raises no
 * complaint here.
 */
#include "host/menus/card_settings_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "card/card_reset.h"
#include "host/core/assembled_pc.h"
#include "shell/program_main.h"

namespace host {

namespace {

constexpr size_t kValueLimit = 16;  // the player reads the variable's first 16 characters
constexpr uint8_t kLines = 16;

std::string Hex(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%X", unsigned{value});
  return text;
}

}  // namespace

std::optional<UltrasndSettings> PlayerCardSettings(const std::optional<std::string>& ultrasnd) {
  if (!ultrasnd || ultrasnd->empty()) return std::nullopt;
  uint8_t value[kValueLimit + 1] = {};
  // The first byte holds the length, cut to 16 so that a 40-character value still fits the 17-byte
  // buffer.
  value[0] = static_cast<uint8_t>(std::min(ultrasnd->size(), kValueLimit));
  std::memcpy(value + 1, ultrasnd->data(), value[0]);
  return ParseUltrasnd(value);
}

bool IrqHasInterruptLine(uint8_t irq) {
  // The range test comes first because irq indexes the table: 16 or more gives false before the
  // lookup.
  return irq < kLines && IrqLatchCode(irq) != 0 && IrqVectorTable[irq] != 0;
}

std::string UsableIrqs(const std::string& last_separator) {
  std::vector<std::string> lines;
  for (uint8_t irq = 0; irq < kLines; ++irq) {
    if (IrqHasInterruptLine(irq)) lines.push_back(std::to_string(irq));
  }
  std::string list;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The last separator goes only before the final entry: 2, 3, 5 with " or " gives "2, 3 or 5".
    if (i > 0) list += i + 1 == lines.size() ? last_separator : ", ";
    list += lines[i];
  }
  return list;
}

std::optional<std::string> MissingInterruptLine(const std::optional<UltrasndSettings>& settings) {
  if (!settings || IrqHasInterruptLine(settings->card_irq)) return std::nullopt;
  return "the card's IRQ " + std::to_string(settings->card_irq) + " has no interrupt line";
}

std::optional<std::string> MissingCard(const std::optional<UltrasndSettings>& settings,
                                       std::optional<uint16_t> card_port) {
  // An empty card_port equals no port, so a machine without a card gets past this test to the
  // --no-card message.
  if (!settings || settings->base_port == card_port) return std::nullopt;
  const std::string where = "no card answers at port " + Hex(settings->base_port) +
                            "h, where ULTRASND says the card is: ";
  if (!card_port) return where + "the machine has none (--no-card)";
  return where + "the machine's card is at " + Hex(*card_port) + "h (set ULTRASND to " +
         CardUltrasnd(*card_port) + ", or give --card-port " + Hex(settings->base_port) + ")";
}

}  // namespace host
