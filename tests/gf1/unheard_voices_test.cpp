// A card without a sink skips the mixing, and a muted voice is left out of the mix, but each
// must leave its voices exactly where a heard card leaves them: the same random register writes
// and waits on two cards, one hearing everything, read back the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>

#include "gf1_rig.h"

namespace gf1_test {
namespace {

constexpr uint8_t kVoicesUsed = 4;

struct VoiceState {
  uint8_t control, ramp_control;
  uint16_t volume, position_high, position_low;
  bool operator==(const VoiceState&) const = default;
};

VoiceState ReadVoice(Gf1Rig& rig, uint8_t voice) {
  rig.SelectVoice(voice);
  return {rig.Read8(0x80), rig.Read8(0x8D), rig.Read16(0x89), rig.Read16(0x8A), rig.Read16(0x8B)};
}

TEST(UnheardVoices, MoveExactlyAsHeardOnes) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    Gf1Rig heard;
    Gf1Rig unheard;
    unheard.card.SetSink(nullptr);
    heard.StartCard();
    unheard.StartCard();
    for (int step = 0; step < 150; ++step) {
      const RandomVoiceStep random = RandomVoiceStep::Draw(rng, kVoicesUsed);
      random.MakeOn(heard);
      random.MakeOn(unheard);
      if (step % 5 != 4) continue;
      for (uint8_t v = 0; v < kVoicesUsed; ++v) {
        SCOPED_TRACE(step);
        const VoiceState a = ReadVoice(heard, v);
        const VoiceState b = ReadVoice(unheard, v);
        ASSERT_EQ(a, b) << "voice " << int{v};
      }
    }
  }
}

// Voices 1..3 muted from the start sound as if only voice 0 had ever been played, and read back
// as if heard. A mute made midway leaves the frames before it as they were.
TEST(MutedVoices, AdvanceUnheardFromTheirTime) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    Gf1Rig heard;
    Gf1Rig muted;
    Gf1Rig alone;  // the other voices' writes go to a voice that is not active
    Gf1Rig late;   // voice 0 muted after half the steps
    for (Gf1Rig* rig : {&heard, &muted, &alone, &late}) {
      RandomVoiceStep::FillMemory(*rig);
      rig->StartCard();
    }
    muted.card.SetMutedVoices(0b1110, muted.now());
    size_t late_mute_frame = 0;
    for (int step = 0; step < 150; ++step) {
      const RandomVoiceStep random = RandomVoiceStep::Draw(rng, kVoicesUsed);
      for (Gf1Rig* rig : {&heard, &muted, &late}) random.MakeOn(*rig);
      RandomVoiceStep elsewhere = random;
      if (elsewhere.voice != 0) elsewhere.voice = 20;
      elsewhere.MakeOn(alone);
      if (step == 75) {
        late.card.SetMutedVoices(0b0001, late.now());
        late_mute_frame = late.sink.frames();
      }
      if (step % 5 != 4) continue;
      for (uint8_t v = 0; v < kVoicesUsed; ++v) {
        SCOPED_TRACE(step);
        ASSERT_EQ(ReadVoice(heard, v), ReadVoice(muted, v)) << "voice " << int{v};
        ReadVoice(alone, v);  // the same port accesses, so the same machine time
        ReadVoice(late, v);
      }
    }
    for (Gf1Rig* rig : {&heard, &muted, &alone, &late}) rig->Run(kMillisecond);
    ASSERT_EQ(muted.sink.samples(), alone.sink.samples());
    const auto before = [&](const Gf1Rig& rig) {
      return std::span(rig.sink.samples()).first(2 * late_mute_frame);
    };
    ASSERT_TRUE(std::ranges::equal(before(heard), before(late)));
    EXPECT_EQ(late.sink.frames(), heard.sink.frames());
  }
}

}  // namespace
}  // namespace gf1_test
