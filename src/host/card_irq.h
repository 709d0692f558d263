// The card's interrupt line as the player will read it from ULTRASND, checked before the
// machine starts: a line the card cannot drive means that songs load but the play timer never
// interrupts, so nothing plays. The player itself says nothing about it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// CardIrq as the player reads it: the fourth comma-separated field of the first 16 characters,
// its digits as a decimal number, low 8 bits.
uint8_t PlayerCardIrq(std::string_view ultrasnd);

// "the card's IRQ 9 has no interrupt line" when the card's IRQ latch has no code for the line
// that ULTRASND names; nothing when it has one, or when ULTRASND is unset (the player then
// says so itself).
std::optional<std::string> CardIrqFault(const std::optional<std::string>& ultrasnd);

}  // namespace host
