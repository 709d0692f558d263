// The inner loop of a moving voice: the interpolated samples of a run of frames over which the
// position only advances (no End inside the run).
#pragma once

#include <cstdint>

#include "gf1/card_memory.h"

namespace gf1 {

inline constexpr uint32_t kFractionBits = 9;
inline constexpr uint32_t kFractionMask = (1u << kFractionBits) - 1;

// The sample under `position` (20.9 fixed point) in 1/512 units: the byte there, interpolated
// towards the next byte in memory by the position's fraction. Range -65536..64769.
inline int32_t SampleAt(const uint8_t* memory, uint32_t position) {
  const uint32_t address = (position >> kFractionBits) & CardMemory::kAddressMask;
  const int32_t s0 = static_cast<int8_t>(memory[address]);
  const int32_t s1 = static_cast<int8_t>(memory[address + 1]);
  return s0 * 512 + (s1 - s0) * static_cast<int32_t>(position & kFractionMask);
}

// samples[i] = SampleAt(memory, position + i x step) for i < frames. Every position of the run
// must lie below 2^29, so that its address is inside the 20-bit space.
void RenderSampleRun(const uint8_t* memory, uint32_t position, uint32_t step, int32_t* samples,
                     uint32_t frames);

}  // namespace gf1
