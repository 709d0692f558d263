#include "gf1/mixer.h"

#include <algorithm>
#include <bit>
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
// conversion's truncation is the floor; scaling by 2^-16 and adding are exact at this size. A
// biased sum has the offset and the 2^15 added already (the mix starts its sums so).
constexpr double kBias = 1099511627776.0;  // 2^40
constexpr int32_t kBiasScaled = 1 << 24;   // 2^40 >> 16
constexpr double kRoundingBias = kBias + 32768.0;

inline int16_t SaturateBiased(double biased) {
  const int32_t scaled = static_cast<int32_t>(biased * (1.0 / 65536.0)) - kBiasScaled;
  return static_cast<int16_t>(std::clamp<int32_t>(scaled, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

inline int16_t RoundAndSaturate(double sum) {
  return SaturateBiased(sum + kRoundingBias);
}

// (sum + 2^15) >> 16, not saturated: the sums are integers, so the conversion is exact.
inline int32_t Round(double sum) {
  return static_cast<int32_t>((static_cast<int64_t>(sum) + 32768) >> 16);
}

#if defined(__SSE2__)
// SaturateBiased of four biased sums, two a register, as 32-bit lanes (not yet saturated).
inline __m128i RoundBiasedFour(__m128d low, __m128d high) {
  const __m128d scale = _mm_set1_pd(1.0 / 65536.0);
  return _mm_sub_epi32(_mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_mul_pd(low, scale)),
                                          _mm_cvttpd_epi32(_mm_mul_pd(high, scale))),
                       _mm_set1_epi32(kBiasScaled));
}

inline __m128i RoundFour(__m128d low, __m128d high) {
  const __m128d bias = _mm_set1_pd(kRoundingBias);
  return RoundBiasedFour(_mm_add_pd(low, bias), _mm_add_pd(high, bias));
}

// Four frames from their rounded sums: the 16-bit pack saturates as the clamp does.
inline void StoreFour(int16_t* out, __m128i lefts, __m128i rights) {
  _mm_storeu_si128(
      reinterpret_cast<__m128i*>(out),
      _mm_packs_epi32(_mm_unpacklo_epi32(lefts, rights), _mm_unpackhi_epi32(lefts, rights)));
}
#endif

// Each frame's RoundAndSaturate. The vector paths make the same steps, four frames at a time:
// their conversion truncates as the cast does, and the 16-bit pack saturates as the clamp does.
void RoundAndSaturateBaseline(const double* left, const double* right, int16_t* out,
                              uint32_t frames) {
  uint32_t i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= frames; i += 4) {
    StoreFour(out + 2 * i, RoundFour(_mm_loadu_pd(left + i), _mm_loadu_pd(left + i + 2)),
              RoundFour(_mm_loadu_pd(right + i), _mm_loadu_pd(right + i + 2)));
  }
#endif
  for (; i < frames; ++i) {
    out[2 * i] = RoundAndSaturate(left[i]);
    out[2 * i + 1] = RoundAndSaturate(right[i]);
  }
}

#if defined(ZUNDA_X86_VECTOR_UNIT)
// Four frames' sums of a side in one register where the CPU has AVX2, rounded as above.
__attribute__((target("avx2"))) inline __m128i RoundBiasedFour(__m256d biased) {
  return _mm_sub_epi32(_mm256_cvttpd_epi32(_mm256_mul_pd(biased, _mm256_set1_pd(1.0 / 65536.0))),
                       _mm_set1_epi32(kBiasScaled));
}

__attribute__((target("avx2"))) inline __m128i RoundFour(__m256d sums) {
  return RoundBiasedFour(_mm256_add_pd(sums, _mm256_set1_pd(kRoundingBias)));
}

__attribute__((target("avx2"))) void RoundAndSaturateWide(const double* left, const double* right,
                                                          int16_t* out, uint32_t frames) {
  uint32_t i = 0;
  for (; i + 4 <= frames; i += 4) {
    StoreFour(out + 2 * i, RoundFour(_mm256_loadu_pd(left + i)),
              RoundFour(_mm256_loadu_pd(right + i)));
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

// The block's moving voices whose gains hold for the block, each one's samples in a row of its
// own (row v at samples + v x kBlockFrames), and where their products go: onto the biased
// constant, or onto the biased sums when voices with ramps have made them.
struct Rows {
  const int32_t* samples;
  const double* gain_left;
  const double* gain_right;
  uint32_t count;
};
struct Base {
  const double* left;  // the sums, or null for the constant
  const double* right;
  double constant_left;
  double constant_right;
};

// Frames `first` to `frames` of the mix: each frame's base plus every row's products, rounded
// and saturated. The rows are summed frame by frame, so the sums stay in registers.
void SumRowsBaseline(const Rows& rows, const Base& base, int16_t* out, uint32_t first,
                     uint32_t frames) {
  const uint32_t count = rows.count;
  uint32_t i = first;
#if defined(__SSE2__)
  for (; i + 4 <= frames; i += 4) {
    const auto start = [&](const double* sums, double constant, uint32_t at) {
      return sums != nullptr ? _mm_loadu_pd(sums + at) : _mm_set1_pd(constant);
    };
    __m128d left_low = start(base.left, base.constant_left, i);
    __m128d left_high = start(base.left, base.constant_left, i + 2);
    __m128d right_low = start(base.right, base.constant_right, i);
    __m128d right_high = start(base.right, base.constant_right, i + 2);
    const int32_t* row = rows.samples + i;
    for (uint32_t v = 0; v < count; ++v, row += Mixer::kBlockFrames) {
      const __m128d low = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row)));
      const __m128d high =
          _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 2)));
      const __m128d gain_left = _mm_set1_pd(rows.gain_left[v]);
      const __m128d gain_right = _mm_set1_pd(rows.gain_right[v]);
      left_low = _mm_add_pd(left_low, _mm_mul_pd(low, gain_left));
      left_high = _mm_add_pd(left_high, _mm_mul_pd(high, gain_left));
      right_low = _mm_add_pd(right_low, _mm_mul_pd(low, gain_right));
      right_high = _mm_add_pd(right_high, _mm_mul_pd(high, gain_right));
    }
    StoreFour(out + 2 * i, RoundBiasedFour(left_low, left_high),
              RoundBiasedFour(right_low, right_high));
  }
#endif
  for (; i < frames; ++i) {
    double left = base.left != nullptr ? base.left[i] : base.constant_left;
    double right = base.right != nullptr ? base.right[i] : base.constant_right;
    const int32_t* row = rows.samples + i;
    for (uint32_t v = 0; v < count; ++v, row += Mixer::kBlockFrames) {
      const auto sample = static_cast<double>(*row);
      left += sample * rows.gain_left[v];
      right += sample * rows.gain_right[v];
    }
    out[2 * i] = SaturateBiased(left);
    out[2 * i + 1] = SaturateBiased(right);
  }
}

#if defined(ZUNDA_X86_VECTOR_UNIT)
// Sixteen frames a pass where the CPU has AVX2 and FMA, four a register. A fused multiply-add
// gives the sum the separate steps give: each product and sum is an integer well inside a
// double's 53 bits, so neither rounds.
__attribute__((target("avx2,fma"))) inline __m256d StartFour(const double* sums, double constant,
                                                             uint32_t at) {
  return sums != nullptr ? _mm256_loadu_pd(sums + at) : _mm256_set1_pd(constant);
}

__attribute__((target("avx2,fma"))) inline __m256d RowFour(const int32_t* row) {
  return _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row)));
}

__attribute__((target("avx2,fma"))) void SumRowsWide(const Rows& rows, const Base& base,
                                                     int16_t* out, uint32_t frames) {
  constexpr uint32_t kQuarters = 4;
  const uint32_t count = rows.count;
  uint32_t i = 0;
  for (; i + 4 * kQuarters <= frames; i += 4 * kQuarters) {
    __m256d left[kQuarters];
    __m256d right[kQuarters];
    for (uint32_t q = 0; q < kQuarters; ++q) {
      left[q] = StartFour(base.left, base.constant_left, i + 4 * q);
      right[q] = StartFour(base.right, base.constant_right, i + 4 * q);
    }
    const int32_t* row = rows.samples + i;
    for (uint32_t v = 0; v < count; ++v, row += Mixer::kBlockFrames) {
      const __m256d gain_left = _mm256_broadcast_sd(rows.gain_left + v);
      const __m256d gain_right = _mm256_broadcast_sd(rows.gain_right + v);
      for (uint32_t q = 0; q < kQuarters; ++q) {
        const __m256d samples = RowFour(row + 4 * q);
        left[q] = _mm256_fmadd_pd(samples, gain_left, left[q]);
        right[q] = _mm256_fmadd_pd(samples, gain_right, right[q]);
      }
    }
    for (uint32_t q = 0; q < kQuarters; ++q) {
      StoreFour(out + 2 * (i + 4 * q), RoundBiasedFour(left[q]), RoundBiasedFour(right[q]));
    }
  }
  for (; i + 4 <= frames; i += 4) {
    __m256d left = StartFour(base.left, base.constant_left, i);
    __m256d right = StartFour(base.right, base.constant_right, i);
    const int32_t* row = rows.samples + i;
    for (uint32_t v = 0; v < count; ++v, row += Mixer::kBlockFrames) {
      const __m256d samples = RowFour(row);
      left = _mm256_fmadd_pd(samples, _mm256_broadcast_sd(rows.gain_left + v), left);
      right = _mm256_fmadd_pd(samples, _mm256_broadcast_sd(rows.gain_right + v), right);
    }
    StoreFour(out + 2 * i, RoundBiasedFour(left), RoundBiasedFour(right));
  }
  SumRowsBaseline(rows, base, out, i, frames);
}
#endif

void SumRows(const Rows& rows, const Base& base, int16_t* out, uint32_t frames) {
#if defined(ZUNDA_X86_VECTOR_UNIT)
  if (HostVectorUnit().fma) {
    SumRowsWide(rows, base, out, frames);
    return;
  }
#endif
  SumRowsBaseline(rows, base, out, 0, frames);
}

}  // namespace

void Mixer::AddVoice(Voice& voice, const CardMemory& memory, uint32_t frames) {
  voice.RenderSamples(memory, samples_.data(), frames);
  if (voice.RenderRampGains(gain_left_.data(), gain_right_.data(), frames)) {
    AddScaled(samples_.data(), RampGains{gain_left_.data(), gain_right_.data()}, OntoSums{},
              left_.data(), right_.data(), frames);
  } else {
    AddScaled(samples_.data(),
              SteadyGains{static_cast<double>(voice.gain_left()),
                          static_cast<double>(voice.gain_right())},
              OntoSums{}, left_.data(), right_.data(), frames);
  }
}

// The steady voices' constant starts every frame's sums; the moving voices add to them.
void Mixer::Mix(std::span<Voice> voices, const CardMemory& memory, uint32_t frames, bool audible,
                int16_t* out) {
  frames = std::min(frames, kBlockFrames);
  int64_t steady_left = 0;
  int64_t steady_right = 0;
  uint32_t moving = 0;  // bit v: voice v is not steady
  for (uint32_t v = 0; v < voices.size(); ++v) {
    const Voice& voice = voices[v];
    if (!voice.steady()) {
      moving |= 1u << v;
      continue;
    }
    const int32_t sample = voice.SampleNow(memory.bytes());
    steady_left += sample * voice.gain_left();
    steady_right += sample * voice.gain_right();
  }
  const bool all_steady = moving == 0;
  // The sums start biased for their rounding (still exact: every sum stays below 2^41).
  const double constant_left = static_cast<double>(steady_left) + kRoundingBias;
  const double constant_right = static_cast<double>(steady_right) + kRoundingBias;
  if (all_steady) {
    const int16_t left = audible ? SaturateBiased(constant_left) : 0;
    const int16_t right = audible ? SaturateBiased(constant_right) : 0;
    for (uint32_t i = 0; i < frames; ++i) {
      out[2 * i] = left;
      out[2 * i + 1] = right;
    }
    return;
  }
  // Each moving voice's samples in a row of its own; a voice whose gains ramp adds its products
  // to the sums at once, the first one making them from the constant.
  Base base{nullptr, nullptr, constant_left, constant_right};
  uint32_t rows = 0;
  for (; moving != 0; moving &= moving - 1) {
    Voice& voice = voices[static_cast<uint32_t>(std::countr_zero(moving))];
    int32_t* row = rows_.data() + size_t{rows} * kBlockFrames;
    voice.RenderSamples(memory, row, frames);
    if (!voice.RenderRampGains(gain_left_.data(), gain_right_.data(), frames)) {
      row_gain_left_[rows] = voice.gain_left();
      row_gain_right_[rows] = voice.gain_right();
      ++rows;
      continue;
    }
    const RampGains gains{gain_left_.data(), gain_right_.data()};
    if (base.left == nullptr) {
      AddScaled(row, gains, OntoConstant{constant_left, constant_right}, left_.data(),
                right_.data(), frames);
      base.left = left_.data();
      base.right = right_.data();
    } else {
      AddScaled(row, gains, OntoSums{}, left_.data(), right_.data(), frames);
    }
  }
  if (!audible) {
    std::fill_n(out, 2 * frames, int16_t{0});
    return;
  }
  SumRows(Rows{rows_.data(), row_gain_left_.data(), row_gain_right_.data(), rows}, base, out,
          frames);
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
      AddVoice(voice, memory, frames);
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
