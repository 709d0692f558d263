#include "gf1/sample_run.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gf1 {

namespace {

// The byte under `position` and the next one, as one little-endian word.
inline int16_t BytePair(const uint8_t* memory, uint32_t position) {
  int16_t pair;
  std::memcpy(&pair, memory + (position >> kFractionBits), sizeof pair);
  return pair;
}

#if defined(__SSE2__)
// The weights (512 - f, f) of four frames as 16-bit pairs, f the fraction of each position.
inline __m128i Weights(__m128i positions) {
  const __m128i fraction = _mm_and_si128(positions, _mm_set1_epi32(kFractionMask));
  return _mm_or_si128(_mm_sub_epi32(_mm_set1_epi32(1 << kFractionBits), fraction),
                      _mm_slli_epi32(fraction, 16));
}
#endif

}  // namespace

void RenderSampleRun(const uint8_t* memory, uint32_t position, uint32_t step, int32_t* samples,
                     uint32_t frames) {
  uint32_t i = 0;
#if defined(__SSE2__)
  // Eight frames a pass: each frame's byte pair is loaded as one word; the bytes are widened to
  // 16 bits and one multiply-add per frame forms s0 x (512 - f) + s1 x f, which equals
  // s0 x 512 + (s1 - s0) x f.
  __m128i positions = _mm_setr_epi32(
      static_cast<int32_t>(position), static_cast<int32_t>(position + step),
      static_cast<int32_t>(position + 2 * step), static_cast<int32_t>(position + 3 * step));
  const __m128i four_steps = _mm_set1_epi32(static_cast<int32_t>(4 * step));
  for (; i + 8 <= frames; i += 8) {
    const __m128i pairs = _mm_setr_epi16(
        BytePair(memory, position), BytePair(memory, position + step),
        BytePair(memory, position + 2 * step), BytePair(memory, position + 3 * step),
        BytePair(memory, position + 4 * step), BytePair(memory, position + 5 * step),
        BytePair(memory, position + 6 * step), BytePair(memory, position + 7 * step));
    position += 8 * step;
    const __m128i low = _mm_srai_epi16(_mm_unpacklo_epi8(pairs, pairs), 8);
    const __m128i high = _mm_srai_epi16(_mm_unpackhi_epi8(pairs, pairs), 8);
    const __m128i weights_low = Weights(positions);
    positions = _mm_add_epi32(positions, four_steps);
    const __m128i weights_high = Weights(positions);
    positions = _mm_add_epi32(positions, four_steps);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(samples + i), _mm_madd_epi16(low, weights_low));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(samples + i + 4),
                     _mm_madd_epi16(high, weights_high));
  }
#endif
  for (; i < frames; ++i) {
    const size_t address = position >> kFractionBits;
    const int32_t s0 = static_cast<int8_t>(memory[address]);
    const int32_t s1 = static_cast<int8_t>(memory[address + 1]);
    samples[i] = s0 * 512 + (s1 - s0) * static_cast<int32_t>(position & kFractionMask);
    position += step;
  }
}

}  // namespace gf1
