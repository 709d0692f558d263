// Runs of a moving voice, from card memory and from an unrolled short loop, give each frame the
// interpolation of its own byte pair, at every fraction and at the steps either side of where
// the vector paths change.
#include "gf1/sample_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace gf1 {
namespace {

// Steps either side of 1, 2, 2 1/3 and 4 2/3 samples a frame, and others.
constexpr uint32_t kSteps[] = {0,    1,    7,    511,  512,  513,   1023, 1024, 1025,
                               1193, 1194, 1195, 1196, 2047, 2048,  2388, 2389, 2390,
                               2391, 2600, 4096, 8191, 8192, 20000, 32767};
constexpr uint32_t kFrames = 61;  // eight frames at a time and a few more

CardMemory NoisyMemory() {
  CardMemory memory(1024);
  uint32_t noise = 2024;
  for (uint32_t a = 0; a < 0x40000; ++a) {
    noise = noise * 1103515245 + 12345;
    memory.Poke(a, static_cast<uint8_t>(noise >> 16));
  }
  return memory;
}

TEST(SampleRun, EachFrameIsItsPairsInterpolation) {
  const CardMemory memory = NoisyMemory();
  std::vector<int32_t> samples(kFrames);
  for (const uint32_t step : kSteps) {
    for (uint32_t fraction = 0; fraction <= kFractionMask; ++fraction) {
      const uint32_t position = (0x1000u << kFractionBits) | fraction;
      RenderSampleRun(memory.bytes(), position, step, samples.data(), kFrames);
      for (uint32_t i = 0; i < kFrames; ++i) {
        ASSERT_EQ(samples[i], SampleAt(memory.bytes(), position + i * step))
            << "step " << step << ", fraction " << fraction << ", frame " << i;
      }
    }
  }
}

TEST(SampleRun, UnrolledLoopsReadWhatTheVoiceReads) {
  const CardMemory memory = NoisyMemory();
  constexpr uint32_t kFirst = 0x2000;
  std::vector<int32_t> samples(kFrames);
  for (const uint32_t length : {1u, 3u, 40u, 1023u}) {
    UnrolledLoop loop;
    loop.Prepare(memory, kFirst, length);
    for (const uint32_t step : kSteps) {
      for (uint32_t fraction = 0; fraction <= kFractionMask; fraction += 3) {
        const uint32_t start = ((length / 2) << kFractionBits) | fraction;
        if (start + uint64_t{kFrames - 1} * step >= loop.positions()) continue;
        loop.RenderRun(start, step, samples.data(), kFrames);
        for (uint32_t i = 0; i < kFrames; ++i) {
          // The voice's position wrapped into the loop; the byte after its last address is
          // the one at End.
          const uint32_t from_start = start + i * step;
          const uint32_t wrapped =
              ((kFirst + (from_start >> kFractionBits) % length) << kFractionBits) |
              (from_start & kFractionMask);
          ASSERT_EQ(samples[i], SampleAt(memory.bytes(), wrapped))
              << "length " << length << ", step " << step << ", fraction " << fraction << ", frame "
              << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace gf1
