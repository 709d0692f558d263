// Volume and pan laws, in integer fixed point so the mix is bit-exact.
//
// The current volume V is 12 bits, exponent E (bits 11..8) and mantissa M (bits 7..0), with
// gain(V) = 2^E * (256 + M) / 2^24: about 0 dB at FFFh, -96 dB at 0. Pan p runs from 0 (full
// left) to 15 (full right) with constant power: left sqrt((15 - p) / 15), right sqrt(p / 15).
#pragma once

#include <cstdint>

namespace gf1 {

inline constexpr uint16_t kMaxVolume = 0xFFF;

// gain(V) scaled by 2^24: exact.
constexpr uint32_t VolumeGainQ24(uint16_t volume) {
  return (256u + (volume & 0xFFu)) << ((volume >> 8) & 0x0Fu);
}

// Pan factor of one side scaled by 2^16 and rounded to nearest; `share` is p for the right
// side and 15 - p for the left (0..15).
uint32_t PanGainQ16(uint32_t share);

// gain(V) times the pan factor, scaled by 2^15 and rounded to nearest (at most 32704, so a
// product with a sample in 1/512 units stays inside 32 bits).
constexpr int32_t CombinedGainQ15(uint16_t volume, uint32_t pan_q16) {
  const uint64_t product = uint64_t{VolumeGainQ24(volume)} * pan_q16;
  return static_cast<int32_t>((product + (uint64_t{1} << 24)) >> 25);
}

}  // namespace gf1
