// The driver's way to the GF1's registers (hardware/gf1_chip.h): the register number goes to
// RegisterSelectPort, then one byte moves at DataHighPort (8-bit registers) or one 16-bit word
// at DataLowPort (16-bit registers); voice registers act on the voice last written to
// VoiceSelectPort. Both select ports keep their contents, so a select and its data access
// belong together: code that another flow can interrupt guards the pair.
#pragma once

#include <cstdint>

#include "card/card_data.h"
#include "hardware/gf1_chip.h"
#include "platform/pc.h"

// Values the driver writes in more than one place.
inline constexpr uint8_t kVoiceStopped =
    gf1_chip::voice_control::kStopped | gf1_chip::voice_control::kStop;  // 03h
inline constexpr uint8_t kRampStopped =
    gf1_chip::ramp_control::kStopped | gf1_chip::ramp_control::kStop;  // 03h

inline void SelectVoice(uint8_t voice) {
  pc::OutByte(card_ds.GusPorts.VoiceSelectPort, voice);
}

inline void WriteGf1Byte(uint8_t reg, uint8_t value) {
  pc::OutByte(card_ds.GusPorts.RegisterSelectPort, reg);
  pc::OutByte(card_ds.GusPorts.DataHighPort, value);
}

inline void WriteGf1Word(uint8_t reg, uint16_t value) {
  pc::OutByte(card_ds.GusPorts.RegisterSelectPort, reg);
  pc::OutWord(card_ds.GusPorts.DataLowPort, value);
}

inline uint8_t ReadGf1Byte(uint8_t reg) {
  pc::OutByte(card_ds.GusPorts.RegisterSelectPort, reg);
  return pc::InByte(card_ds.GusPorts.DataHighPort);
}

// Reads 8-bit register reg until a bit of mask is set, at most max_reads times; the last byte.
inline uint8_t PollGf1Byte(uint8_t reg, uint8_t mask, uint32_t max_reads) {
  return pc::PollUntilAnySet(card_ds.GusPorts.RegisterSelectPort, reg,
                             card_ds.GusPorts.DataHighPort, mask, max_reads);
}

inline uint16_t ReadGf1Word(uint8_t reg) {
  pc::OutByte(card_ds.GusPorts.RegisterSelectPort, reg);
  return pc::InWord(card_ds.GusPorts.DataLowPort);
}
