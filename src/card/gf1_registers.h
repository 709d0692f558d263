// The GF1 registers the driver uses, the register access rule and the voice address form.
//
// A register is reached in two steps: its number goes to RegisterSelectPort, then one byte moves
// at DataHighPort (8-bit registers) or one 16-bit word at DataLowPort (16-bit registers). Voice
// registers act on the voice last written to VoiceSelectPort and are read at their number
// plus 80h. Both select ports keep their contents, so a select and its data access belong
// together: code that another flow can interrupt guards the pair.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "shell/data_segment.h"

namespace gf1_register {

// Global registers.
inline constexpr uint8_t kActiveVoices = 0x0E;
inline constexpr uint8_t kDmaControl = 0x41;
inline constexpr uint8_t kDramAddressLow = 0x43;   // bits 15..0
inline constexpr uint8_t kDramAddressHigh = 0x44;  // bits 23..16
inline constexpr uint8_t kTimerControl = 0x45;
inline constexpr uint8_t kTimer2Count = 0x47;
inline constexpr uint8_t kSamplingControl = 0x49;
inline constexpr uint8_t kReset = 0x4C;
inline constexpr uint8_t kIrqSource = 0x8F;

// Voice registers.
inline constexpr uint8_t kVoiceControl = 0x00;
inline constexpr uint8_t kFrequencyControl = 0x01;
inline constexpr uint8_t kLoopStartHigh = 0x02;
inline constexpr uint8_t kLoopStartLow = 0x03;
inline constexpr uint8_t kEndHigh = 0x04;
inline constexpr uint8_t kEndLow = 0x05;
inline constexpr uint8_t kRampRate = 0x06;
inline constexpr uint8_t kRampStart = 0x07;
inline constexpr uint8_t kRampEnd = 0x08;
inline constexpr uint8_t kCurrentAddressHigh = 0x0A;
inline constexpr uint8_t kCurrentAddressLow = 0x0B;
inline constexpr uint8_t kPan = 0x0C;
inline constexpr uint8_t kRampControl = 0x0D;

// Read forms: a voice register's number plus 80h.
inline constexpr uint8_t kCurrentVolumeRead = 0x89;
inline constexpr uint8_t kCurrentAddressHighRead = 0x8A;
inline constexpr uint8_t kCurrentAddressLowRead = 0x8B;
inline constexpr uint8_t kRampControlRead = 0x8D;

}  // namespace gf1_register

inline void SelectVoice(uint8_t voice) {
  pc::OutByte(ds.GusPorts.VoiceSelectPort, voice);
}

inline void WriteGf1Byte(uint8_t reg, uint8_t value) {
  pc::OutByte(ds.GusPorts.RegisterSelectPort, reg);
  pc::OutByte(ds.GusPorts.DataHighPort, value);
}

inline void WriteGf1Word(uint8_t reg, uint16_t value) {
  pc::OutByte(ds.GusPorts.RegisterSelectPort, reg);
  pc::OutWord(ds.GusPorts.DataLowPort, value);
}

inline uint8_t ReadGf1Byte(uint8_t reg) {
  pc::OutByte(ds.GusPorts.RegisterSelectPort, reg);
  return pc::InByte(ds.GusPorts.DataHighPort);
}

// Reads 8-bit register reg until a bit of mask is set, at most max_reads times; the last byte.
inline uint8_t PollGf1Byte(uint8_t reg, uint8_t mask, uint32_t max_reads) {
  return pc::PollUntilAnySet(ds.GusPorts.RegisterSelectPort, reg, ds.GusPorts.DataHighPort, mask,
                             max_reads);
}

inline uint16_t ReadGf1Word(uint8_t reg) {
  pc::OutByte(ds.GusPorts.RegisterSelectPort, reg);
  return pc::InWord(ds.GusPorts.DataLowPort);
}

// Voice address form of card memory address a: the high register holds bits 22..7, the low
// register bits 6..0 in its bits 15..9.
constexpr uint16_t VoiceAddressHigh(uint32_t a) {
  const uint32_t low_word = a & 0xFFFF;
  const uint32_t high_word = a >> 16;
  return static_cast<uint16_t>((low_word >> 7) | (high_word << 9));
}

constexpr uint16_t VoiceAddressLow(uint32_t a) {
  return static_cast<uint16_t>(a << 9);
}

// The card memory address that a voice's high and low address registers hold.
constexpr uint32_t CardAddressFromVoice(uint16_t high, uint16_t low) {
  const uint32_t low_word = static_cast<uint16_t>(uint32_t{high} << 7) | (uint32_t{low} >> 9);
  const uint32_t high_byte = uint32_t{high} >> 9;
  return (high_byte << 16) | low_word;
}
