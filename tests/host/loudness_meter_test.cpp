#include "host/render/loudness_meter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace host {
namespace {

constexpr uint32_t kRate = 44100;

// Noise whose level steps every second, from loud to near silence, so that both gates act.
std::vector<int16_t> SteppedNoise(int seconds, uint32_t seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0, 1);
  const double levels[] = {9000, 300, 2500, 20, 12000, 900};
  std::vector<int16_t> frames;
  for (int s = 0; s < seconds; ++s) {
    const double level = levels[(s + seed) % std::size(levels)];
    for (uint32_t i = 0; i < 2 * kRate; ++i) {
      frames.push_back(
          static_cast<int16_t>(std::lround(std::clamp(level * noise(rng), -32768.0, 32767.0))));
    }
  }
  return frames;
}

// The blocks the meter keeps are libebur128's own gating blocks: gated again they give its
// integrated loudness, so a collection gated over its songs' blocks is measured as one song.
TEST(LoudnessMeterTest, TheBlocksGateToTheIntegratedLoudness) {
  for (const uint32_t seed : {1u, 2u, 3u}) {
    LoudnessMeter meter(kRate);
    const std::vector<int16_t> frames = SteppedNoise(20, seed);
    for (size_t at = 0; at < frames.size() / 2;) {
      const size_t piece = std::min<size_t>(777, frames.size() / 2 - at);
      meter.WriteFrames(frames.data() + 2 * at, piece, kRate);
      at += piece;
    }
    const Loudness measured = meter.Measured();
    EXPECT_EQ(measured.blocks.size(), 20u * 10 - 3);
    EXPECT_NEAR(GatedLoudness(measured.blocks), measured.lufs, 1e-6) << seed;
  }
  EXPECT_EQ(GatedLoudness({}), -70);
}

TEST(LoudnessMeterTest, TheGainStopsWhereTheTruePeakReachesFullScale) {
  const struct {
    double lufs, true_peak, target, gain;
    bool limited;
  } cases[] = {
      {-20, 0.5, -16, 4, false},                    // 0.5 x 10^(4/20) = 0.79: room enough
      {-20, 0.5, -10, 20 * std::log10(2.0), true},  // held at 0 dBTP
      {-10, 0.9, -16, -6, false},                   // quieter is always allowed
      {-80, 0.0, -16, 0, false},                    // silence is left as it is
  };
  for (const auto& c : cases) {
    const TargetGain gain = GainToward(Loudness{c.lufs, c.true_peak, {}}, c.target);
    EXPECT_NEAR(gain.gain_db, c.gain, 1e-9) << c.lufs << " " << c.target;
    EXPECT_EQ(gain.limited, c.limited) << c.lufs << " " << c.target;
  }
  const auto fields = ReplayGainFields("TRACK", Loudness{-22.5, 0.5, {}}, 2);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"REPLAYGAIN_TRACK_GAIN", "2.50 dB"}));
  EXPECT_EQ(fields[1].second, "0.629463");  // 0.5 x 10^(2/20)
}

}  // namespace
}  // namespace host
