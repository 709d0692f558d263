// Stems: one output per voice, the last taking the voices from there on, cut from the card's
// running sum so that they add up to its mix exactly wherever the mix does not clip. Random
// register writes over ten voices into eight stems, against the card's mix and against each
// voice heard alone.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "gf1_rig.h"

namespace gf1_test {
namespace {

constexpr uint8_t kVoicesPlayed = 10;
constexpr size_t kStems = 8;

TEST(VoiceStems, AddUpToTheMixAndHoldTheirVoiceAlone) {
  size_t clipped_frames = 0;
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    Gf1Rig plain;
    Gf1Rig split;
    std::array<gf1::MemorySink, kStems> stems;
    std::array<gf1::AudioSink*, kStems> stem_sinks{};
    for (size_t s = 0; s < kStems; ++s) stem_sinks[s] = &stems[s];
    split.card.SetStemSinks(stem_sinks);
    // Stem s heard by itself: every other voice muted (the last stem's voices 7..9 together).
    std::array<Gf1Rig, kStems> alone;
    for (size_t s = 0; s < kStems; ++s) {
      const uint32_t own = s + 1 < kStems ? 1u << s : ~0u << s;
      alone[s].card.SetMutedVoices(~own, alone[s].now());
    }
    const auto each_rig = [&](auto&& make) {
      make(plain);
      make(split);
      for (Gf1Rig& rig : alone) make(rig);
    };
    each_rig([](Gf1Rig& rig) {
      RandomVoiceStep::FillMemory(rig);
      rig.StartCard();
    });
    for (int step = 0; step < 200; ++step) {
      const RandomVoiceStep random = RandomVoiceStep::Draw(rng, kVoicesPlayed);
      each_rig([&](Gf1Rig& rig) { random.MakeOn(rig); });
    }
    each_rig([](Gf1Rig& rig) { rig.Run(kMillisecond); });

    ASSERT_EQ(split.sink.samples(), plain.sink.samples());
    const std::vector<int16_t>& mix = plain.sink.samples();
    for (size_t s = 0; s < kStems; ++s) {
      ASSERT_EQ(stems[s].samples().size(), mix.size()) << "stem " << s;
      ASSERT_EQ(alone[s].sink.samples().size(), mix.size());
    }
    for (size_t i = 0; i < mix.size(); ++i) {
      int32_t sum = 0;
      for (size_t s = 0; s < kStems; ++s) {
        const int16_t stem = stems[s].samples()[i];
        sum += stem;
        ASSERT_LE(std::abs(stem - alone[s].sink.samples()[i]), 1) << "stem " << s << " at " << i;
      }
      if (sum < INT16_MIN || sum > INT16_MAX) {
        ++clipped_frames;
        ASSERT_EQ(mix[i], sum < 0 ? INT16_MIN : INT16_MAX) << "at " << i;
      } else {
        ASSERT_EQ(mix[i], sum) << "at " << i;
      }
    }
  }
  EXPECT_GT(clipped_frames, 0u);  // the clipping branch was taken
}

}  // namespace
}  // namespace gf1_test
