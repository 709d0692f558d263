// The card settings the player will take from ULTRASND, read by the player's own parser before
// the machine starts, and what they mean for a user whose songs will not play: a line the card
// cannot drive means that songs load but the play timer never interrupts. The player itself says
// nothing about it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "shell/card_settings.h"

namespace host {

// What the player reads from the ULTRASND value; empty when there is none or it is empty (the
// player then says so itself and stops).
std::optional<UltrasndSettings> PlayerCardSettings(const std::optional<std::string>& ultrasnd);

// True when the player can take the card's interrupts on line irq: the card can be latched to
// it and the player hooks a vector for it.
bool IrqHasInterruptLine(uint8_t irq);

// The lines that have one, "2, 3, 5, 7, 11, 12" and then `last_separator` and "15".
std::string UsableIrqs(const std::string& last_separator);

// "the card's IRQ 9 has no interrupt line" when the player's IRQ has none; else empty.
std::optional<std::string> MissingInterruptLine(const std::optional<UltrasndSettings>& settings);

// "no card answers at port 240h, where ULTRASND says the card is: ..." and what to do, when the
// player looks for its card where the machine has none (its card at card_port, or no card);
// else empty.
std::optional<std::string> MissingCard(const std::optional<UltrasndSettings>& settings,
                                       std::optional<uint16_t> card_port);

}  // namespace host
