// Integer sound synthesis: every waveform is made from exact integer arithmetic, so the same
// program gives the same bytes on every machine.
#pragma once

#include <cstdint>
#include <vector>

namespace demo_song {

// Sample rate, in Hz, at which the player plays a sample on note 24 (Frequency 2260, which the
// pattern view shows as C-3): its frequency control value 2260 div 12 = 188 moves the voice
// 188/1024 samples per 44.1 kHz output frame. The instruments are designed at this rate.
inline constexpr int32_t kReferenceRateHz = 8097;
// Samples per cycle of a C: on note 24 a cycle of 62 samples sounds at about 130.6 Hz, the C
// below middle C (3 cents flat), and every 12th note up from it is a C an octave higher.
inline constexpr int32_t kNotePeriod = 62;
// Full scale of the Q15 values the helpers work in.
inline constexpr int32_t kUnity = 32768;

// Sine of a phase given as a fraction of a turn in 32 bits, in Q15 (-32768..32768).
int32_t Sine(uint32_t phase);

// The phase of `cycles` whole turns spread over `length` samples, at sample t: exact, so a
// waveform made of such phases repeats after `length` samples without a seam.
uint32_t PeriodicPhase(int64_t t, int64_t cycles, int64_t length);

// Phase step per sample of a frequency given in millihertz at the reference rate.
uint32_t PhaseStep(int64_t frequency_mhz);

// A falling curve from kUnity at t = 0 to 0 at t = length (and after), of the given power
// (1 linear, 2 quadratic, ...): a decay that ends exactly at silence.
int32_t Fall(int64_t t, int64_t length, int power);

// A rising line from 0 at t = 0 to kUnity at t = length (and after).
int32_t Rise(int64_t t, int64_t length);

// Q15 product.
inline int32_t Scale(int32_t value, int32_t q15) {
  return static_cast<int32_t>((static_cast<int64_t>(value) * q15) / kUnity);
}

// Deterministic white noise in Q15 (xorshift32).
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed) {}
  int32_t Next();

 private:
  uint32_t state_;
};

// 8-bit unsigned sample bytes from values, scaled so the largest magnitude becomes `peak`
// (at most 127), rounded to nearest around the midpoint 80h.
std::vector<uint8_t> ToSampleBytes(const std::vector<int32_t>& values, int32_t peak);

}  // namespace demo_song
