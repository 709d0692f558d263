#include "gf1/mixer.h"

#include <algorithm>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gf1/vector_unit.h"
#if defined(ZUNDA_X86_VECTOR_UNIT)
#include <immintrin.h>
#endif

namespace gf1 {

namespace {

// (sum + 2^15) >> 16, saturated to 16 bits. The offset keeps the scaled value positive, so the
// conversion's truncation is the floor; scaling by 2^-16 and adding are exact at this size.
constexpr double kBias = 1099511627776.0;  // 2^40
constexpr int32_t kBiasScaled = 1 << 24;   // 2^40 >> 16

inline int16_t RoundAndSaturate(double sum) {
  const int32_t scaled =
      static_cast<int32_t>((sum + (kBias + 32768.0)) * (1.0 / 65536.0)) - kBiasScaled;
  return static_cast<int16_t>(std::clamp<int32_t>(scaled, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

// (sum + 2^15) >> 16, not saturated: the sums are integers, so the conversion is exact.
inline int32_t Round(double sum) {
  return static_cast<int32_t>((static_cast<int64_t>(sum) + 32768) >> 16);
}

// Each frame's RoundAndSaturate. The vector paths make the same steps, four frames at a time:
// their conversion truncates as the cast does, and the 16-bit pack saturates as the clamp does.
void RoundAndSaturateBaseline(const double* left, const double* right, int16_t* out,
                              uint32_t frames) {
  uint32_t i = 0;
#if defined(__SSE2__)
  const __m128d bias = _mm_set1_pd(kBias + 32768.0);
  const __m128d scale = _mm_set1_pd(1.0 / 65536.0);
  const __m128i bias_scaled = _mm_set1_epi32(kBiasScaled);
  const auto scaled = [&](const double* sums) {
    const auto two = [&](const double* at) {
      return _mm_cvttpd_epi32(_mm_mul_pd(_mm_add_pd(_mm_loadu_pd(at), bias), scale));
    };
    return _mm_sub_epi32(_mm_unpacklo_epi64(two(sums), two(sums + 2)), bias_scaled);
  };
  for (; i + 4 <= frames; i += 4) {
    const __m128i lefts = scaled(left + i);
    const __m128i rights = scaled(right + i);
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(out + 2 * i),
        _mm_packs_epi32(_mm_unpacklo_epi32(lefts, rights), _mm_unpackhi_epi32(lefts, rights)));
  }
#endif
  for (; i < frames; ++i) {
    out[2 * i] = RoundAndSaturate(left[i]);
    out[2 * i + 1] = RoundAndSaturate(right[i]);
  }
}

#if defined(ZUNDA_X86_VECTOR_UNIT)
// Four frames' sums of a side in one register where the CPU has AVX2, rounded as above.
__attribute__((target("avx2"))) inline __m128i RoundFour(const double* sums) {
  const __m256d biased = _mm256_add_pd(_mm256_loadu_pd(sums), _mm256_set1_pd(kBias + 32768.0));
  return _mm_sub_epi32(_mm256_cvttpd_epi32(_mm256_mul_pd(biased, _mm256_set1_pd(1.0 / 65536.0))),
                       _mm_set1_epi32(kBiasScaled));
}

__attribute__((target("avx2"))) void RoundAndSaturateWide(const double* left, const double* right,
                                                          int16_t* out, uint32_t frames) {
  uint32_t i = 0;
  for (; i + 4 <= frames; i += 4) {
    const __m128i lefts = RoundFour(left + i);
    const __m128i rights = RoundFour(right + i);
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(out + 2 * i),
        _mm_packs_epi32(_mm_unpacklo_epi32(lefts, rights), _mm_unpackhi_epi32(lefts, rights)));
  }
  RoundAndSaturateBaseline(left + i, right + i, out + 2 * i, frames - i);
}
#endif

void RoundAndSaturateFrames(const double* left, const double* right, int16_t* out,
                            uint32_t frames) {
#if defined(ZUNDA_X86_VECTOR_UNIT)
  if (HostVectorUnit().avx2) {
    RoundAndSaturateWide(left, right, out, frames);
    return;
  }
#endif
  RoundAndSaturateBaseline(left, right, out, frames);
}

// Frame i's gain on each side: one for the whole run, or one a frame.
struct SteadyGains {
  double left;
  double right;
  double Left(uint32_t) const { return left; }
  double Right(uint32_t) const { return right; }
};
struct RampGains {
  const int32_t* left;
  const int32_t* right;
  double Left(uint32_t i) const { return static_cast<double>(left[i]); }
  double Right(uint32_t i) const { return static_cast<double>(right[i]); }
};

// Where a voice's products go: onto the sums, or onto a constant, which makes the sums (the
// block's first moving voice on the steady voices' constant, so the sums need no filling).
struct OntoSums {
  double Left(const double* left, uint32_t i) const { return left[i]; }
  double Right(const double* right, uint32_t i) const { return right[i]; }
};
struct OntoConstant {
  double left;
  double right;
  double Left(const double*, uint32_t) const { return left; }
  double Right(const double*, uint32_t) const { return right; }
};

// Both sides in one pass: each sample is loaded and converted once.
template <typename Gains, typename Onto>
[[gnu::always_inline]] inline void AddScaledFrames(const int32_t* samples, Gains gains, Onto onto,
                                                   double* left, double* right, uint32_t frames) {
  for (uint32_t i = 0; i < frames; ++i) {
    const auto sample = static_cast<double>(samples[i]);
    left[i] = onto.Left(left, i) + sample * gains.Left(i);
    right[i] = onto.Right(right, i) + sample * gains.Right(i);
  }
}

template <typename Gains, typename Onto>
void AddScaledBaseline(const int32_t* samples, Gains gains, Onto onto, double* left, double* right,
                       uint32_t frames) {
  AddScaledFrames(samples, gains, onto, left, right, frames);
}

#if defined(ZUNDA_X86_VECTOR_UNIT)
// Where the CPU has AVX2, the products are added four at a time; the sums are the same.
template <typename Gains, typename Onto>
__attribute__((target("avx2"))) void AddScaledWide(const int32_t* samples, Gains gains, Onto onto,
                                                   double* left, double* right, uint32_t frames) {
  AddScaledFrames(samples, gains, onto, left, right, frames);
}
#endif

template <typename Gains, typename Onto>
void AddScaled(const int32_t* samples, Gains gains, Onto onto, double* left, double* right,
               uint32_t frames) {
#if defined(ZUNDA_X86_VECTOR_UNIT)
  if (HostVectorUnit().avx2) {
    AddScaledWide(samples, gains, onto, left, right, frames);
    return;
  }
#endif
  AddScaledBaseline(samples, gains, onto, left, right, frames);
}

}  // namespace

template <typename Onto>
void Mixer::AddVoice(Voice& voice, const CardMemory& memory, uint32_t frames, Onto onto) {
  voice.RenderSamples(memory, samples_.data(), frames);
  if (voice.RenderRampGains(gain_left_.data(), gain_right_.data(), frames)) {
    AddScaled(samples_.data(), RampGains{gain_left_.data(), gain_right_.data()}, onto, left_.data(),
              right_.data(), frames);
  } else {
    AddScaled(samples_.data(),
              SteadyGains{static_cast<double>(voice.gain_left()),
                          static_cast<double>(voice.gain_right())},
              onto, left_.data(), right_.data(), frames);
  }
}

// The steady voices' constant starts every frame's sums; the moving voices add to them.
void Mixer::Mix(std::span<Voice> voices, const CardMemory& memory, uint32_t frames, bool audible,
                int16_t* out) {
  frames = std::min(frames, kBlockFrames);
  int64_t steady_left = 0;
  int64_t steady_right = 0;
  bool all_steady = true;
  for (const Voice& voice : voices) {
    if (!voice.steady()) {
      all_steady = false;
      continue;
    }
    const int32_t sample = voice.SampleNow(memory.bytes());
    steady_left += sample * voice.gain_left();
    steady_right += sample * voice.gain_right();
  }
  const auto constant_left = static_cast<double>(steady_left);
  const auto constant_right = static_cast<double>(steady_right);
  if (all_steady) {
    const int16_t left = audible ? RoundAndSaturate(constant_left) : 0;
    const int16_t right = audible ? RoundAndSaturate(constant_right) : 0;
    for (uint32_t i = 0; i < frames; ++i) {
      out[2 * i] = left;
      out[2 * i + 1] = right;
    }
    return;
  }
  bool first = true;
  for (Voice& voice : voices) {
    if (voice.steady()) continue;
    if (first) {
      AddVoice(voice, memory, frames, OntoConstant{constant_left, constant_right});
      first = false;
    } else {
      AddVoice(voice, memory, frames, OntoSums{});
    }
  }
  if (!audible) {
    std::fill_n(out, 2 * frames, int16_t{0});
    return;
  }
  RoundAndSaturateFrames(left_.data(), right_.data(), out, frames);
}

// Voice after voice into one sum, so that each stem can be cut off the running sum as it grows.
// The sums are exact, so the mix is the one Mix makes.
void Mixer::MixApart(std::span<Voice> voices, const CardMemory& memory, uint32_t frames,
                     bool audible, const VoiceSplit& split, int16_t* out) {
  frames = std::min(frames, kBlockFrames);
  std::fill_n(left_.begin(), frames, 0.0);
  std::fill_n(right_.begin(), frames, 0.0);
  std::fill_n(rounded_left_.begin(), frames, 0);
  std::fill_n(rounded_right_.begin(), frames, 0);
  const auto stem_at = [&](uint32_t stem) {
    return split.stem_frames + size_t{2} * kBlockFrames * stem;
  };
  const auto count = static_cast<uint32_t>(voices.size());
  uint32_t stem = 0;
  for (uint32_t v = 0; v < count; ++v) {
    Voice& voice = voices[v];
    if (((split.muted >> v) & 1u) != 0) {
      voice.Advance(frames);
    } else if (voice.steady()) {
      const auto sample = static_cast<double>(voice.SampleNow(memory.bytes()));
      const double left = sample * voice.gain_left();
      const double right = sample * voice.gain_right();
      for (uint32_t i = 0; i < frames; ++i) {
        left_[i] += left;
        right_[i] += right;
      }
    } else {
      AddVoice(voice, memory, frames, OntoSums{});
    }
    // A stem of its own below the last; the last takes the voices from there on. A voice alone
    // is at most 32704 x 2^16 (a full-scale sample at the largest gain), so one more rounding
    // of the running sum keeps each stem within 16 bits.
    if (stem == split.stems || (v + 1 >= split.stems && v + 1 < count)) continue;
    int16_t* to = stem_at(stem++);
    for (uint32_t i = 0; i < frames && audible; ++i) {
      const int32_t left = Round(left_[i]);
      const int32_t right = Round(right_[i]);
      to[2 * i] = static_cast<int16_t>(left - rounded_left_[i]);
      to[2 * i + 1] = static_cast<int16_t>(right - rounded_right_[i]);
      rounded_left_[i] = left;
      rounded_right_[i] = right;
    }
    if (!audible) std::fill_n(to, 2 * frames, int16_t{0});
  }
  for (; stem < split.stems; ++stem) std::fill_n(stem_at(stem), 2 * frames, int16_t{0});
  if (!audible) {
    std::fill_n(out, 2 * frames, int16_t{0});
    return;
  }
  RoundAndSaturateFrames(left_.data(), right_.data(), out, frames);
}

}  // namespace gf1
