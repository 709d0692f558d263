// The card reset: a silent card with its timers off, its IRQ latch set for CardIrq.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "hardware/gf1_chip.h"

// The card's IRQ latch code for each PC interrupt line; 00h: the card cannot drive that line.
inline constexpr std::array<uint8_t, 16> IrqLatchTable = {
    0x00, 0x00, 0x01, 0x03, 0x00, 0x02, 0x00, 0x04, 0x00, 0x00, 0x00, 0x05, 0x06, 0x00, 0x00, 0x07,
};

// The table is the chip's latch codes turned round: code c selects line kIrqLatchLines[c].
static_assert([] {
  for (size_t code = 1; code < gf1_chip::kIrqLatchLines.size(); ++code) {
    if (IrqLatchTable[gf1_chip::kIrqLatchLines[code]] != code) return false;
  }
  return true;
}());

// IrqLatchTable[irq]; a line above 15 has no code (00h).
constexpr uint8_t IrqLatchCode(uint8_t irq) {
  return irq < IrqLatchTable.size() ? IrqLatchTable[irq] : 0x00;
}

void ResetCard();
