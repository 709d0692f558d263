// GF1 register numbers (written to the register select port, base + 103h) and the global
// registers as named types. Every type stores the raw byte last written and decodes on use.
#pragma once

#include <algorithm>
#include <cstdint>

namespace gf1 {

// Voice registers 00h..0Dh act on the selected voice; they are read at their number | 80h.
namespace reg {
inline constexpr uint8_t kVoiceControl = 0x00;
inline constexpr uint8_t kFrequency = 0x01;
inline constexpr uint8_t kStartHigh = 0x02;
inline constexpr uint8_t kStartLow = 0x03;
inline constexpr uint8_t kEndHigh = 0x04;
inline constexpr uint8_t kEndLow = 0x05;
inline constexpr uint8_t kRampRate = 0x06;
inline constexpr uint8_t kRampStart = 0x07;
inline constexpr uint8_t kRampEnd = 0x08;
inline constexpr uint8_t kVolume = 0x09;
inline constexpr uint8_t kPositionHigh = 0x0A;
inline constexpr uint8_t kPositionLow = 0x0B;
inline constexpr uint8_t kPan = 0x0C;
inline constexpr uint8_t kRampControl = 0x0D;
inline constexpr uint8_t kActiveVoices = 0x0E;
inline constexpr uint8_t kReadForm = 0x80;
inline constexpr uint8_t kActiveVoicesRead = 0x8E;
inline constexpr uint8_t kIrqSource = 0x8F;

inline constexpr uint8_t kDmaControl = 0x41;
inline constexpr uint8_t kDmaAddress = 0x42;
inline constexpr uint8_t kDramAddressLow = 0x43;
inline constexpr uint8_t kDramAddressHigh = 0x44;
inline constexpr uint8_t kTimerControl = 0x45;
inline constexpr uint8_t kTimer1Count = 0x46;
inline constexpr uint8_t kTimer2Count = 0x47;
inline constexpr uint8_t kSamplingRate = 0x48;
inline constexpr uint8_t kSamplingControl = 0x49;
inline constexpr uint8_t kJoystickTrim = 0x4B;
inline constexpr uint8_t kReset = 0x4C;
}  // namespace reg

// True for the registers that move a whole 16-bit word through the data port; the others are
// 8-bit and live in its high byte (base + 105h).
constexpr bool IsWordRegister(uint8_t number) {
  if ((number & 0x70) == 0) {  // a voice register or its read form
    switch (number & 0x0F) {
      case reg::kFrequency:
      case reg::kStartHigh:
      case reg::kStartLow:
      case reg::kEndHigh:
      case reg::kEndLow:
      case reg::kVolume:
      case reg::kPositionHigh:
      case reg::kPositionLow:
        return true;
      default:
        return false;
    }
  }
  return number == reg::kDmaAddress || number == reg::kDramAddressLow;
}

// Mix control, base + 0 (write only).
struct MixControl {
  uint8_t raw = 0x0B;  // power-on: line in and line out off, latches on
  bool line_out_muted() const { return (raw & 0x02) != 0; }
  bool latches_enabled() const { return (raw & 0x08) != 0; }
  bool irq_latch_selected() const { return (raw & 0x40) != 0; }
};

// Reset, 4Ch. Bit 0 clear holds the synthesiser in reset; bit 1 enables the DACs.
struct ResetRegister {
  uint8_t raw = 0x00;
  bool running() const { return (raw & 0x01) != 0; }
  // Voices advance and sound only while the chip runs with its DACs on.
  bool sounding() const { return (raw & 0x03) == 0x03; }
};

// Active voices, 0Eh: the low five bits hold the count minus one; fewer than 14 count as 14.
struct ActiveVoices {
  static constexpr uint32_t kMinimum = 14;
  uint8_t raw = 0xC0 | (kMinimum - 1);
  uint32_t count() const { return std::max<uint32_t>(kMinimum, (raw & 0x1Fu) + 1); }
};

// DRAM peek/poke address: 43h holds bits 15..0, 44h bits 19..16 in its low nibble.
struct DramAddress {
  uint16_t low = 0;
  uint8_t high = 0;
  uint32_t address() const { return (uint32_t{high & 0x0Fu} << 16) | low; }
};

}  // namespace gf1
