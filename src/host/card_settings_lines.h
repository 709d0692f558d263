// The card settings the player took from ULTRASND, read back from the lines it writes at
// start-up ("Port: 220h", "IRQ : 11"), with the program's own parsing; and what they mean for
// a user whose songs will not play.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

struct CardSettingsLines {
  std::optional<uint16_t> port;  // the base port the player looks for the card at
  std::optional<uint16_t> irq;   // the interrupt line it expects the card on
};

// From the program's standard output so far (CR LF lines).
CardSettingsLines ReadCardSettingsLines(std::string_view program_stdout);

// True when the player can take the card's interrupts on line irq: the card can be latched to
// it and the player hooks a vector for it.
bool IrqHasInterruptLine(uint16_t irq);

// "the card's IRQ 9 has no interrupt line, so nothing plays: ..." when the player's IRQ has
// none, else empty.
std::optional<std::string> MissingInterruptLine(const CardSettingsLines& settings);

}  // namespace host
