// The inner loop of a moving voice: the interpolated samples of a run of frames over which the
// position only advances (no End inside the run), read from card memory or, for a short loop,
// from a copy of the loop laid out pass after pass.
#pragma once

#include <cstdint>
#include <vector>

#include "gf1/gf1_memory.h"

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

// A loop of whole bytes as the voice reads it, over and over: entry k is the byte at loop
// address k mod length and the byte after it in memory (at the loop's last address that is
// the byte at End, not the loop's first). A run over the copy crosses End many times with no
// test, and reads what the voice reads in memory at the position wrapped into the loop.
class UnrolledLoop {
 public:
  // Loops shorter than this many bytes are worth copying; a copy holds at least this many.
  static constexpr uint32_t kMinEntries = 1024;

  // Lays out the loop of `length` bytes (1 .. kMinEntries - 1) from address `first`, unless
  // the copy holds it already and memory has not changed since.
  void Prepare(const CardMemory& memory, uint32_t first, uint32_t length);
  // Positions from the loop's start that the copy covers: entries x 512.
  uint32_t positions() const {
    return static_cast<uint32_t>(pairs_.size() - kPadding) << kFractionBits;
  }
  // samples[i] = the sample at position + i x step from the loop's start, for positions inside
  // the copy.
  void RenderRun(uint32_t position, uint32_t step, int32_t* samples, uint32_t frames) const;

 private:
  // Entries after the last, for 16-byte loads at it.
  static constexpr size_t kPadding = 8;
  std::vector<int16_t> pairs_;  // each entry as one little-endian word, byte then next byte
  uint32_t first_ = 0;
  uint32_t length_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace gf1
