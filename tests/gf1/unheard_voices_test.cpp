// A card without a sink skips the mixing but must leave its voices exactly where a heard card
// leaves them: the same random register writes and waits on two cards, one rendering into a
// sink and one with none, read back the same.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

#include "gf1_rig.h"

namespace gf1_test {
namespace {

constexpr uint8_t kVoicesUsed = 4;

// One random action, made the same way on every rig.
void RandomStep(std::mt19937& rng, std::array<Gf1Rig*, 2> rigs) {
  const auto pick = [&](uint32_t below) { return static_cast<uint32_t>(rng() % below); };
  const auto voice = static_cast<uint8_t>(pick(kVoicesUsed));
  const uint32_t action = pick(8);
  VoicePlay play;
  play.start = pick(0x1000);
  play.loop_start = pick(0x1000);
  play.end = pick(0x1000);
  play.loop = pick(2) == 0;
  play.frequency = static_cast<uint16_t>(pick(4) == 0 ? rng() : pick(0x1000));
  play.volume = static_cast<uint16_t>(rng());
  const auto byte = static_cast<uint8_t>(rng());
  const auto word = static_cast<uint16_t>(rng());
  const platform::Nanoseconds wait = pick(8) == 0 ? pick(3000) * kMillisecond : pick(2'000'000);
  for (Gf1Rig* rig : rigs) {
    rig->SelectVoice(voice);
    switch (action) {
      case 0:
        rig->Play(voice, play);
        break;
      case 1:
        rig->Write16(0x01, word);
        break;
      case 2:
        rig->Write8(0x06, byte);
        break;
      case 3:
        rig->Write8(0x07, byte);
        rig->Write8(0x08, static_cast<uint8_t>(word));
        break;
      case 4:
        rig->Write8(0x0D, static_cast<uint8_t>(byte & 0x43));
        break;
      case 5:
        rig->Write8(0x00, static_cast<uint8_t>(byte & 0x0B));
        break;
      case 6:
        rig->Write16(0x09, word);
        break;
      default:
        rig->Run(wait);
        break;
    }
  }
}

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
      RandomStep(rng, {&heard, &unheard});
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

}  // namespace
}  // namespace gf1_test
