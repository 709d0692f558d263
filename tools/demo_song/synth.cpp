#include "demo_song/synth.h"

#include <algorithm>
#include <cstdlib>

namespace demo_song {

namespace {

// Quarter-wave sine as an odd polynomial of x in [0, 1] (Q16): x (a - x^2 (b - c x^2)), with
// a = pi/2, c chosen so the curve meets 1 at x = 1, and b fitted for the least error under that
// constraint: below 1.5e-4 over the whole turn.
constexpr int64_t kA = 102944;
constexpr int64_t kB = 42167;
constexpr int64_t kC = 65536 - kA + kB;

}  // namespace

int32_t Sine(uint32_t phase) {
  const uint32_t quadrant = phase >> 30;
  int64_t x = (phase >> 14) & 0xFFFF;
  if (quadrant & 1) x = 65536 - x;
  const int64_t x2 = (x * x) >> 16;
  const int64_t poly = kA - ((x2 * (kB - ((kC * x2) >> 16))) >> 16);
  const auto y = static_cast<int32_t>(((x * poly) >> 16) >> 1);
  return quadrant & 2 ? -y : y;
}

uint32_t PeriodicPhase(int64_t t, int64_t cycles, int64_t length) {
  const int64_t position = (t * cycles) % length;
  return static_cast<uint32_t>((static_cast<uint64_t>(position) << 32) /
                               static_cast<uint64_t>(length));
}

uint32_t PhaseStep(int64_t frequency_mhz) {
  return static_cast<uint32_t>((static_cast<uint64_t>(frequency_mhz) << 32) /
                               (kReferenceRateHz * 1000ULL));
}

int32_t Fall(int64_t t, int64_t length, int power) {
  if (t >= length) return 0;
  const int64_t base = ((length - t) * kUnity) / length;
  int64_t result = kUnity;
  for (int i = 0; i < power; ++i) result = (result * base) / kUnity;
  return static_cast<int32_t>(result);
}

int32_t Rise(int64_t t, int64_t length) {
  if (t >= length) return kUnity;
  return static_cast<int32_t>((t * kUnity) / length);
}

int32_t Noise::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<int32_t>(state_ >> 16) - kUnity;
}

std::vector<uint8_t> ToSampleBytes(const std::vector<int32_t>& values, int32_t peak) {
  int64_t largest = 0;
  for (const int32_t v : values) largest = std::max<int64_t>(largest, std::llabs(v));
  std::vector<uint8_t> bytes;
  bytes.reserve(values.size());
  for (const int32_t v : values) {
    int64_t level = 0;
    if (largest != 0) {
      const int64_t scaled = 2 * static_cast<int64_t>(v) * peak;
      level = (scaled + (scaled < 0 ? -largest : largest)) / (2 * largest);
    }
    bytes.push_back(static_cast<uint8_t>(0x80 + level));
  }
  return bytes;
}

}  // namespace demo_song
