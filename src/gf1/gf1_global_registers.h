// The card's global registers as the emulated card holds them (the numbers and bits are in
// hardware/gf1_chip.h): each type stores the raw byte last written and decodes it on use.
#pragma once

#include <algorithm>
#include <cstdint>

#include "hardware/gf1_chip.h"

namespace gf1 {

namespace reg = gf1_chip::reg;

// Mix control, base + 0 (write only).
struct MixControl {
  // Power-on: line in and line out off, latches on.
  uint8_t raw = gf1_chip::mix_control::kLineInOff | gf1_chip::mix_control::kLineOutOff |
                gf1_chip::mix_control::kLatchesOn;
  bool line_out_muted() const { return (raw & gf1_chip::mix_control::kLineOutOff) != 0; }
  bool latches_enabled() const { return (raw & gf1_chip::mix_control::kLatchesOn) != 0; }
  bool irq_latch_selected() const { return (raw & gf1_chip::mix_control::kSelectIrqLatch) != 0; }
};

// Reset, 4Ch. Bit 0 clear holds the synthesiser in reset; bit 1 enables the DACs.
struct ResetRegister {
  uint8_t raw = gf1_chip::reset::kHeld;
  bool running() const { return (raw & gf1_chip::reset::kRun) != 0; }
  // Voices advance and sound only while the chip runs with its DACs on.
  bool sounding() const {
    constexpr uint8_t kRunWithDacs = gf1_chip::reset::kRun | gf1_chip::reset::kDacsOn;
    return (raw & kRunWithDacs) == kRunWithDacs;
  }
};

// Active voices, 0Eh: the low five bits hold the count minus one; fewer than 14 count as 14.
struct ActiveVoices {
  static constexpr uint32_t kMinimum = gf1_chip::active_voices::kMinimum;
  uint8_t raw = gf1_chip::active_voices::kReadAsOnes | (kMinimum - 1);
  uint32_t count() const {
    return std::max<uint32_t>(kMinimum, (raw & gf1_chip::active_voices::kCountMask) + 1u);
  }
};

// DRAM peek/poke address: 43h holds bits 15..0, 44h bits 19..16 in its low nibble.
struct DramAddress {
  uint16_t low = 0;
  uint8_t high = 0;
  uint32_t address() const { return (uint32_t{high & 0x0Fu} << 16) | low; }
};

}  // namespace gf1
