#include "gf1/mixer.h"

#include <algorithm>
#include <limits>

namespace gf1 {

namespace {
inline int16_t RoundAndSaturate(int64_t sum) {
  return static_cast<int16_t>(std::clamp<int64_t>((sum + (1 << 15)) >> 16,
                                                  std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}
}  // namespace

void Mixer::Mix(std::span<Voice> voices, const uint8_t* memory, uint32_t frames, bool audible,
                int16_t* out) {
  frames = std::min(frames, kBlockFrames);
  std::fill_n(left_.begin(), frames, int64_t{0});
  std::fill_n(right_.begin(), frames, int64_t{0});
  int64_t steady_left = 0;
  int64_t steady_right = 0;
  for (Voice& voice : voices) {
    if (voice.steady()) {
      voice.AddSteadyFrame(memory, steady_left, steady_right);
    } else {
      voice.Mix(memory, left_.data(), right_.data(), frames);
    }
  }
  if (!audible) {
    std::fill_n(out, 2 * frames, int16_t{0});
    return;
  }
  for (uint32_t i = 0; i < frames; ++i) {
    out[2 * i] = RoundAndSaturate(left_[i] + steady_left);
    out[2 * i + 1] = RoundAndSaturate(right_[i] + steady_right);
  }
}

}  // namespace gf1
