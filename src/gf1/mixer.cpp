#include "gf1/mixer.h"

#include <algorithm>
#include <limits>

namespace gf1 {

namespace {

// (sum + 2^15) >> 16, saturated to 16 bits. The offset keeps the scaled value positive, so the
// conversion's truncation is the floor; scaling by 2^-16 and adding are exact at this size.
inline int16_t RoundAndSaturate(double sum) {
  constexpr double kBias = 1099511627776.0;  // 2^40
  constexpr int32_t kBiasScaled = 1 << 24;   // 2^40 >> 16
  const int32_t scaled =
      static_cast<int32_t>((sum + (kBias + 32768.0)) * (1.0 / 65536.0)) - kBiasScaled;
  return static_cast<int16_t>(std::clamp<int32_t>(scaled, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

void AddScaled(const int32_t* samples, double gain, double* sum, uint32_t frames) {
  for (uint32_t i = 0; i < frames; ++i) sum[i] += samples[i] * gain;
}

void AddScaled(const int32_t* samples, const int32_t* gains, double* sum, uint32_t frames) {
  for (uint32_t i = 0; i < frames; ++i) {
    sum[i] += static_cast<double>(samples[i]) * static_cast<double>(gains[i]);
  }
}

}  // namespace

void Mixer::AddVoice(Voice& voice, const CardMemory& memory, uint32_t frames) {
  voice.RenderSamples(memory, samples_.data(), frames);
  if (voice.RenderRampGains(gain_left_.data(), gain_right_.data(), frames)) {
    AddScaled(samples_.data(), gain_left_.data(), left_.data(), frames);
    AddScaled(samples_.data(), gain_right_.data(), right_.data(), frames);
  } else {
    AddScaled(samples_.data(), voice.gain_left(), left_.data(), frames);
    AddScaled(samples_.data(), voice.gain_right(), right_.data(), frames);
  }
}

void Mixer::Mix(std::span<Voice> voices, const CardMemory& memory, uint32_t frames, bool audible,
                int16_t* out) {
  frames = std::min(frames, kBlockFrames);
  std::fill_n(left_.begin(), frames, 0.0);
  std::fill_n(right_.begin(), frames, 0.0);
  int64_t steady_left = 0;
  int64_t steady_right = 0;
  for (Voice& voice : voices) {
    if (voice.steady()) {
      const int32_t sample = voice.SampleNow(memory.bytes());
      steady_left += sample * voice.gain_left();
      steady_right += sample * voice.gain_right();
    } else {
      AddVoice(voice, memory, frames);
    }
  }
  if (!audible) {
    std::fill_n(out, 2 * frames, int16_t{0});
    return;
  }
  const auto constant_left = static_cast<double>(steady_left);
  const auto constant_right = static_cast<double>(steady_right);
  for (uint32_t i = 0; i < frames; ++i) {
    out[2 * i] = RoundAndSaturate(left_[i] + constant_left);
    out[2 * i + 1] = RoundAndSaturate(right_[i] + constant_right);
  }
}

}  // namespace gf1
