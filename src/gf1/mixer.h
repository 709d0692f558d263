// Sums the active voices into 16-bit stereo frames, one block at a time. Each voice adds its
// sample (1/512 units) times its volume x pan gain (Q15) to the block's accumulators; voices
// whose output cannot change during the block add one constant. Each frame's sum is then
// rounded once, to nearest with halves upwards (>> 16), and saturated (never wrapped) to 16
// bits.
//
// The accumulators are doubles that only ever hold integers: every product is below 2^31 and
// every sum below 2^37, so each one is exact in a 53-bit mantissa and the result does not
// depend on the order of the additions. Doubles, because the baseline x86-64 vector unit
// multiplies and adds them two at a time, which it cannot do for signed 64-bit integers.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "gf1/gf1_memory.h"
#include "gf1/gf1_voice.h"

namespace gf1 {

// How a mix takes its voices apart. Bit v of `muted`: voice v advances as before but is left out
// of the output. With `stems` above 0, `stem_frames` receives that many outputs of the block's
// frames (interleaved stereo, one after the other): voice v alone for v < stems - 1, the rest of
// the voices together in the last.
struct VoiceSplit {
  uint32_t muted = 0;
  uint32_t stems = 0;
  int16_t* stem_frames = nullptr;
};

class Mixer {
 public:
  static constexpr uint32_t kBlockFrames = 512;
  static constexpr uint32_t kMostVoices = 32;

  // Renders `frames` (at most kBlockFrames) frames of `voices` (at most kMostVoices) into `out`
  // (interleaved stereo), advancing the voices. With `audible` false the voices advance but the
  // output is silence.
  void Mix(std::span<Voice> voices, const CardMemory& memory, uint32_t frames, bool audible,
           int16_t* out);
  // Mix as the card sums it, with the voices taken apart by `split`. The stems are the
  // differences of the rounded running sums, R(v0 + .. + vi) - R(v0 + .. + vi-1), so they add up
  // to the unsaturated mix exactly: to `out` wherever it does not clip.
  void MixApart(std::span<Voice> voices, const CardMemory& memory, uint32_t frames, bool audible,
                const VoiceSplit& split, int16_t* out);

 private:
  // Renders the voice's next `frames` and adds its products to the sums.
  void AddVoice(Voice& voice, const CardMemory& memory, uint32_t frames);

  std::array<double, kBlockFrames> left_{};
  std::array<double, kBlockFrames> right_{};
  // Mix: the samples of the block's moving voices whose gains hold, one row a voice, and their
  // gains. Each row is written before it is read, so none is cleared.
  std::array<int32_t, kMostVoices * kBlockFrames> rows_;
  std::array<double, kMostVoices> row_gain_left_{};
  std::array<double, kMostVoices> row_gain_right_{};
  // MixApart: one voice's block before it is added.
  std::array<int32_t, kBlockFrames> samples_{};
  std::array<int32_t, kBlockFrames> gain_left_{};
  std::array<int32_t, kBlockFrames> gain_right_{};
  // The rounded running sums at the last stem, unsaturated.
  std::array<int32_t, kBlockFrames> rounded_left_{};
  std::array<int32_t, kBlockFrames> rounded_right_{};
};

}  // namespace gf1
