// Sums the active voices into 16-bit stereo frames, one block at a time. Each voice adds its
// sample (1/512 units) times its volume x pan gain (Q15) to 64-bit accumulators; voices whose
// output cannot change during the block add one constant. Each frame's sum is then rounded
// once, to nearest with halves upwards (>> 16), and saturated (never wrapped) to 16 bits.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "gf1/gf1_voice.h"

namespace gf1 {

class Mixer {
 public:
  static constexpr uint32_t kBlockFrames = 512;

  // Renders `frames` (at most kBlockFrames) frames of `voices` into `out` (interleaved stereo),
  // advancing the voices. With `audible` false the voices advance but the output is silence.
  void Mix(std::span<Voice> voices, const uint8_t* memory, uint32_t frames, bool audible,
           int16_t* out);

 private:
  std::array<int64_t, kBlockFrames> left_{};
  std::array<int64_t, kBlockFrames> right_{};
};

}  // namespace gf1
