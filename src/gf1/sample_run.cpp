#include "gf1/sample_run.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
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
// The largest step at which eight frames' pairs lie in the 16 bytes from the first pair.
template <size_t kStride>
constexpr uint32_t kWindowStep = 1024 / kStride;

// Eight frames a pass where the CPU has SSSE3 and the step is at most kWindowStep: one 16-byte
// load from the first pair covers all eight, and one byte shuffle picks them out (up to 15
// bytes after the last pair are read, hence the padding behind card memory and the unrolled
// loop). Returns the frames rendered, a multiple of 8.
template <size_t kStride>
__attribute__((target("ssse3"))) uint32_t RenderWindowRun(const uint8_t* base, uint32_t position,
                                                          uint32_t step, int32_t* samples,
                                                          uint32_t frames) {
  const auto s = static_cast<int32_t>(step);
  const auto p = static_cast<int32_t>(position);
  __m128i positions = _mm_setr_epi32(p, p + s, p + 2 * s, p + 3 * s);
  const __m128i four_steps = _mm_set1_epi32(4 * s);
  const __m128i next_byte = _mm_set1_epi16(0x0100);
  uint32_t i = 0;
  for (; i + 8 <= frames; i += 8) {
    const uint32_t first = position >> kFractionBits;
    const __m128i window =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + kStride * first));
    const __m128i first_address = _mm_set1_epi32(static_cast<int32_t>(first));
    const __m128i low = _mm_sub_epi32(_mm_srli_epi32(positions, kFractionBits), first_address);
    const __m128i high = _mm_sub_epi32(
        _mm_srli_epi32(_mm_add_epi32(positions, four_steps), kFractionBits), first_address);
    __m128i offsets = _mm_packs_epi32(low, high);  // 0..15, one a frame
    if constexpr (kStride == 2) offsets = _mm_slli_epi16(offsets, 1);
    // Each frame's 16-bit lane takes the byte at its offset and the one after.
    const __m128i control =
        _mm_add_epi16(_mm_or_si128(offsets, _mm_slli_epi16(offsets, 8)), next_byte);
    StoreEight(_mm_shuffle_epi8(window, control), positions, four_steps, samples + i);
    position += 8 * step;
  }
  return i;
}

const bool kHasSsse3 = __builtin_cpu_supports("ssse3");
#endif

template <size_t kStride>
void RenderRun(const uint8_t* base, uint32_t position, uint32_t step, int32_t* samples,
               uint32_t frames) {
  uint32_t i = 0;
#if defined(ZUNDA_WINDOW_RUNS)
  if (kHasSsse3 && step <= kWindowStep<kStride>) {
    i = RenderWindowRun<kStride>(base, position, step, samples, frames);
    position += i * step;
  }
#endif
#if defined(__SSE2__)
  // Eight frames a pass, each frame's byte pair loaded as one word.
  __m128i positions = _mm_setr_epi32(
      static_cast<int32_t>(position), static_cast<int32_t>(position + step),
      static_cast<int32_t>(position + 2 * step), static_cast<int32_t>(position + 3 * step));
  const __m128i four_steps = _mm_set1_epi32(static_cast<int32_t>(4 * step));
  for (; i + 8 <= frames; i += 8) {
    const __m128i pairs = _mm_setr_epi16(
        BytePair<kStride>(base, position), BytePair<kStride>(base, position + step),
        BytePair<kStride>(base, position + 2 * step), BytePair<kStride>(base, position + 3 * step),
        BytePair<kStride>(base, position + 4 * step), BytePair<kStride>(base, position + 5 * step),
        BytePair<kStride>(base, position + 6 * step), BytePair<kStride>(base, position + 7 * step));
    position += 8 * step;
    StoreEight(pairs, positions, four_steps, samples + i);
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
