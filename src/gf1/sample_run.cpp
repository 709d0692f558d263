#include "gf1/sample_run.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "gf1/vector_unit.h"
#if defined(ZUNDA_X86_VECTOR_UNIT)
#include <immintrin.h>
#include <tmmintrin.h>
#define ZUNDA_WINDOW_RUNS 1
#endif

namespace gf1 {

namespace {

// The byte pair under `position`: card memory's byte and the next (kStride 1), or an entry of
// an unrolled loop (kStride 2), as one little-endian word.
template <size_t kStride>
inline int16_t BytePair(const uint8_t* base, uint32_t position) {
  int16_t pair;
  std::memcpy(&pair, base + kStride * (position >> kFractionBits), sizeof pair);
  return pair;
}

#if defined(__SSE2__)
// The weights (512 - f, f) of four frames as 16-bit pairs, f the fraction of each position.
inline __m128i Weights(__m128i positions) {
  const __m128i fraction = _mm_and_si128(positions, _mm_set1_epi32(kFractionMask));
  return _mm_or_si128(_mm_sub_epi32(_mm_set1_epi32(1 << kFractionBits), fraction),
                      _mm_slli_epi32(fraction, 16));
}

// Eight frames from their byte pairs (eight 16-bit words, byte then next byte): the bytes are
// widened to 16 bits and one multiply-add per frame forms s0 x (512 - f) + s1 x f, which
// equals s0 x 512 + (s1 - s0) x f. `positions` holds the first four frames' positions and
// moves on by eight frames.
inline void StoreEight(__m128i pairs, __m128i& positions, __m128i four_steps, int32_t* samples) {
  const __m128i low = _mm_srai_epi16(_mm_unpacklo_epi8(pairs, pairs), 8);
  const __m128i high = _mm_srai_epi16(_mm_unpackhi_epi8(pairs, pairs), 8);
  const __m128i weights_low = Weights(positions);
  positions = _mm_add_epi32(positions, four_steps);
  const __m128i weights_high = Weights(positions);
  positions = _mm_add_epi32(positions, four_steps);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(samples), _mm_madd_epi16(low, weights_low));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(samples + 4), _mm_madd_epi16(high, weights_high));
}
#endif

#if defined(ZUNDA_WINDOW_RUNS)
// The largest step at which the pairs of kWindowFrames frames lie in the 16 bytes from the
// first one's: the last pair starts at most (16 - 2) / kStride entries after the first.
template <size_t kStride, uint32_t kWindowFrames>
constexpr uint32_t kWindowStep = ((16 - 2) / kStride << kFractionBits) / (kWindowFrames - 1);

// Eight frames a pass where the CPU has SSSE3 and the step is at most kWindowStep: a 16-byte
// load from the first pair covers all eight (kWindowFrames 8), or one load covers each four
// (kWindowFrames 4), and a byte shuffle picks the pairs out (up to 15 bytes after a frame's
// pair are read, hence the padding behind card memory and the unrolled loop). Returns the
// frames rendered, a multiple of 8.
template <size_t kStride, uint32_t kWindowFrames>
__attribute__((target("ssse3"))) uint32_t RenderWindowRun(const uint8_t* base, uint32_t position,
                                                          uint32_t step, int32_t* samples,
                                                          uint32_t frames) {
  static_assert(kWindowFrames == 8 || kWindowFrames == 4);
  const auto s = static_cast<int32_t>(step);
  const auto p = static_cast<int32_t>(position);
  __m128i positions = _mm_setr_epi32(p, p + s, p + 2 * s, p + 3 * s);
  const __m128i four_steps = _mm_set1_epi32(4 * s);
  const __m128i next_byte = _mm_set1_epi16(0x0100);
  // A shuffle control byte with bit 7 set gives zero: each window fills its own four lanes.
  const __m128i low_lanes_off = _mm_setr_epi32(-1, -1, 0, 0);
  const __m128i high_lanes_off = _mm_setr_epi32(0, 0, -1, -1);
  uint32_t i = 0;
  for (; i + 8 <= frames; i += 8) {
    const uint32_t first = position >> kFractionBits;
    const uint32_t second = kWindowFrames == 8 ? first : (position + 4 * step) >> kFractionBits;
    const __m128i low = _mm_sub_epi32(_mm_srli_epi32(positions, kFractionBits),
                                      _mm_set1_epi32(static_cast<int32_t>(first)));
    const __m128i high =
        _mm_sub_epi32(_mm_srli_epi32(_mm_add_epi32(positions, four_steps), kFractionBits),
                      _mm_set1_epi32(static_cast<int32_t>(second)));
    __m128i offsets = _mm_packs_epi32(low, high);  // 0..15, one a frame
    if constexpr (kStride == 2) offsets = _mm_slli_epi16(offsets, 1);
    // Each frame's 16-bit lane takes the byte at its offset and the one after.
    const __m128i control =
        _mm_add_epi16(_mm_or_si128(offsets, _mm_slli_epi16(offsets, 8)), next_byte);
    const __m128i window =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + kStride * first));
    __m128i pairs;
    if constexpr (kWindowFrames == 8) {
      pairs = _mm_shuffle_epi8(window, control);
    } else {
      const __m128i second_window =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + kStride * second));
      pairs = _mm_or_si128(_mm_shuffle_epi8(window, _mm_or_si128(control, high_lanes_off)),
                           _mm_shuffle_epi8(second_window, _mm_or_si128(control, low_lanes_off)));
    }
    StoreEight(pairs, positions, four_steps, samples + i);
    position += 8 * step;
  }
  return i;
}

// Two 16-byte windows, one a half.
__attribute__((target("avx2"))) inline __m256i LoadWindows(const uint8_t* low,
                                                           const uint8_t* high) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// Sixteen frames a pass where the CPU has AVX2: each 128-bit half makes one pass of
// RenderWindowRun, frames 0-7 in the low half and 8-15 in the high one. What a frame needs of
// its position is its fraction and its offset from its window's first pair; both follow from
// the window's first fraction plus the frame's steps from there, which stays below 2^16, so
// they are worked out for all sixteen frames at once in 16-bit lanes, and the windows' first
// fractions move on by sixteen steps a pass. Returns the frames rendered, a multiple of 16.
template <size_t kStride, uint32_t kWindowFrames>
__attribute__((target("avx2"))) uint32_t RenderWideWindowRun(const uint8_t* base, uint32_t position,
                                                             uint32_t step, int32_t* samples,
                                                             uint32_t frames) {
  static_assert(kWindowFrames == 8 || kWindowFrames == 4);
  const auto at = [&](uint32_t frame) { return position + frame * step; };
  const auto fraction = [](uint32_t p) { return static_cast<int16_t>(p & kFractionMask); };
  const auto s = static_cast<int16_t>(step);
  // Lane j: frame j's steps from the first frame of its window (quarters of 4 frames, or halves
  // of 8), and that first frame's fraction.
  const __m256i steps_in_window =
      kWindowFrames == 8 ? _mm256_setr_epi16(0, s, 2 * s, 3 * s, 4 * s, 5 * s, 6 * s, 7 * s, 0, s,
                                             2 * s, 3 * s, 4 * s, 5 * s, 6 * s, 7 * s)
                         : _mm256_setr_epi16(0, s, 2 * s, 3 * s, 0, s, 2 * s, 3 * s, 0, s, 2 * s,
                                             3 * s, 0, s, 2 * s, 3 * s);
  const int16_t f0 = fraction(at(0));
  const int16_t f4 = fraction(at(kWindowFrames == 8 ? 0 : 4));
  const int16_t f8 = fraction(at(8));
  const int16_t f12 = fraction(at(kWindowFrames == 8 ? 8 : 12));
  __m256i firsts =
      _mm256_setr_epi16(f0, f0, f0, f0, f4, f4, f4, f4, f8, f8, f8, f8, f12, f12, f12, f12);
  const __m256i sixteen_steps = _mm256_set1_epi16(static_cast<int16_t>(16 * step));
  const __m256i fraction_mask = _mm256_set1_epi16(kFractionMask);
  const __m256i whole = _mm256_set1_epi16(1 << kFractionBits);
  const __m256i next_byte = _mm256_set1_epi16(0x0100);
  const __m256i low_lanes_off = _mm256_setr_epi32(-1, -1, 0, 0, -1, -1, 0, 0);
  const __m256i high_lanes_off = _mm256_setr_epi32(0, 0, -1, -1, 0, 0, -1, -1);
  uint32_t i = 0;
  for (; i + 16 <= frames; i += 16) {
    const __m256i positions = _mm256_add_epi16(firsts, steps_in_window);
    __m256i offsets = _mm256_srli_epi16(positions, kFractionBits);  // 0..14, one a frame
    if constexpr (kStride == 2) offsets = _mm256_slli_epi16(offsets, 1);
    // Each frame's 16-bit lane takes the byte at its offset and the one after.
    const __m256i control =
        _mm256_add_epi16(_mm256_or_si256(offsets, _mm256_slli_epi16(offsets, 8)), next_byte);
    const __m256i window = LoadWindows(base + kStride * (at(0) >> kFractionBits),
                                       base + kStride * (at(8) >> kFractionBits));
    __m256i pairs;
    if constexpr (kWindowFrames == 8) {
      pairs = _mm256_shuffle_epi8(window, control);
    } else {
      const __m256i second_window = LoadWindows(base + kStride * (at(4) >> kFractionBits),
                                                base + kStride * (at(12) >> kFractionBits));
      pairs = _mm256_or_si256(
          _mm256_shuffle_epi8(window, _mm256_or_si256(control, high_lanes_off)),
          _mm256_shuffle_epi8(second_window, _mm256_or_si256(control, low_lanes_off)));
    }
    // The weights (512 - f, f) of frames 0-3 and 8-11, then of 4-7 and 12-15, as the bytes
    // widen.
    const __m256i fractions = _mm256_and_si256(positions, fraction_mask);
    const __m256i rests = _mm256_sub_epi16(whole, fractions);
    const __m256i first_samples =
        _mm256_madd_epi16(_mm256_srai_epi16(_mm256_unpacklo_epi8(pairs, pairs), 8),
                          _mm256_unpacklo_epi16(rests, fractions));
    const __m256i second_samples =
        _mm256_madd_epi16(_mm256_srai_epi16(_mm256_unpackhi_epi8(pairs, pairs), 8),
                          _mm256_unpackhi_epi16(rests, fractions));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(samples + i),
                        _mm256_permute2x128_si256(first_samples, second_samples, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(samples + i + 8),
                        _mm256_permute2x128_si256(first_samples, second_samples, 0x31));
    firsts = _mm256_and_si256(_mm256_add_epi16(firsts, sixteen_steps), fraction_mask);
    position += 16 * step;
  }
  return i;
}
#endif

template <size_t kStride>
void RenderRun(const uint8_t* base, uint32_t position, uint32_t step, int32_t* samples,
               uint32_t frames) {
  uint32_t i = 0;
#if defined(ZUNDA_WINDOW_RUNS)
  if (step <= kWindowStep<kStride, 4> && frames >= 8) {
    const bool eight = step <= kWindowStep<kStride, 8>;
    const VectorUnit& unit = HostVectorUnit();
    if (unit.avx2 && frames >= 16) {
      i = eight ? RenderWideWindowRun<kStride, 8>(base, position, step, samples, frames)
                : RenderWideWindowRun<kStride, 4>(base, position, step, samples, frames);
      position += i * step;
    }
    if (unit.ssse3 && frames - i >= 8) {
      const uint32_t more =
          eight ? RenderWindowRun<kStride, 8>(base, position, step, samples + i, frames - i)
                : RenderWindowRun<kStride, 4>(base, position, step, samples + i, frames - i);
      i += more;
      position += more * step;
    }
  }
#endif
#if defined(__SSE2__)
  // Eight frames a pass, each frame's byte pair loaded as one word.
  if (frames - i >= 8) {
    __m128i positions = _mm_setr_epi32(
        static_cast<int32_t>(position), static_cast<int32_t>(position + step),
        static_cast<int32_t>(position + 2 * step), static_cast<int32_t>(position + 3 * step));
    const __m128i four_steps = _mm_set1_epi32(static_cast<int32_t>(4 * step));
    for (; i + 8 <= frames; i += 8) {
      const __m128i pairs = _mm_setr_epi16(BytePair<kStride>(base, position),
                                           BytePair<kStride>(base, position + step),
                                           BytePair<kStride>(base, position + 2 * step),
                                           BytePair<kStride>(base, position + 3 * step),
                                           BytePair<kStride>(base, position + 4 * step),
                                           BytePair<kStride>(base, position + 5 * step),
                                           BytePair<kStride>(base, position + 6 * step),
                                           BytePair<kStride>(base, position + 7 * step));
      position += 8 * step;
      StoreEight(pairs, positions, four_steps, samples + i);
    }
  }
#endif
  for (; i < frames; ++i) {
    const auto pair = static_cast<uint16_t>(BytePair<kStride>(base, position));
    const int32_t s0 = static_cast<int8_t>(pair & 0xFF);
    const int32_t s1 = static_cast<int8_t>(pair >> 8);
    samples[i] = s0 * 512 + (s1 - s0) * static_cast<int32_t>(position & kFractionMask);
    position += step;
  }
}

}  // namespace

void RenderSampleRun(const uint8_t* memory, uint32_t position, uint32_t step, int32_t* samples,
                     uint32_t frames) {
  RenderRun<1>(memory, position, step, samples, frames);
}

void UnrolledLoop::Prepare(const CardMemory& memory, uint32_t first, uint32_t length) {
  if (!pairs_.empty() && first == first_ && length == length_ &&
      memory.generation() == generation_) {
    return;
  }
  first_ = first;
  length_ = length;
  generation_ = memory.generation();
  const uint32_t passes = (kMinEntries + length - 1) / length;
  pairs_.assign(size_t{passes} * length + kPadding, 0);
  for (uint32_t k = 0; k < length; ++k) {
    pairs_[k] = BytePair<1>(memory.bytes(), (first + k) << kFractionBits);
  }
  for (uint32_t pass = 1; pass < passes; ++pass) {
    std::memcpy(pairs_.data() + size_t{pass} * length, pairs_.data(), length * sizeof pairs_[0]);
  }
}

void UnrolledLoop::RenderRun(uint32_t position, uint32_t step, int32_t* samples,
                             uint32_t frames) const {
  gf1::RenderRun<2>(reinterpret_cast<const uint8_t*>(pairs_.data()), position, step, samples,
                    frames);
}

}  // namespace gf1
