// Card-wide state: when the card sounds, the mixing rate from the active voice count, which
// voices are mixed, the chip reset, and the data port's byte and word paths.
#include <gtest/gtest.h>

#include <algorithm>

#include "gf1_rig.h"

namespace gf1_test {
namespace {

// Voice 0 holding a loud constant: 7Fh under its position, full volume, centre pan.
void HoldLoudVoice(Gf1Rig& rig, uint8_t voice = 0) {
  // The byte after the position holds the same value, so a blend of the two is still 7Fh. With
  // start equal to end and no loop the voice has nowhere to go.
  rig.Poke(0x800, 0x7F);
  rig.Poke(0x801, 0x7F);
  rig.Play(voice, {.start = 0x800, .end = 0x800});
}

bool AllSilent(const gf1::MemorySink& sink, size_t first) {
  // A frame is two samples, left and right, so frame number `first` begins at sample 2 * first. An
  // empty range counts as silent.
  return std::all_of(sink.samples().begin() + static_cast<ptrdiff_t>(2 * first),
                     sink.samples().end(), [](int16_t s) { return s == 0; });
}

TEST(CardState, SoundsOnlyWhileRunningWithDacsOnAndLineOutOn) {
  struct Case {
    uint8_t reset;
    uint8_t mix_control;
    bool sounds;
  };
  // Bit 0 of the reset value takes the chip out of reset and bit 1 turns the DACs on; bit 2 makes
  // no difference to the sound. Bit 1 of the mix control turns line out off.
  const Case cases[] = {
      {0x07, 0x08, true},  {0x03, 0x08, true},  // running, DACs on, line out on
      {0x07, 0x0A, false},                      // line out off
      {0x05, 0x08, false},                      // DACs off
      {0x06, 0x08, false},                      // held in reset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.reset} << " " << int{c.mix_control});
    Gf1Rig rig;
    rig.StartCard();
    HoldLoudVoice(rig);
    rig.Write8(0x4C, c.reset);
    rig.Out(0x000, c.mix_control);
    const size_t first = rig.sink.frames();
    rig.Run(100 * kMillisecond);
    // 100 ms at 44100 Hz is 4410 frames. They are due even in reset, and without this check a sink
    // that got nothing would pass as silent.
    EXPECT_NEAR(static_cast<double>(rig.sink.frames() - first), 4410, 1) << "frames keep coming";
    EXPECT_EQ(AllSilent(rig.sink, first), !c.sounds);
  }
}

TEST(CardState, VoicesAdvanceWhileMutedButNotWhileTheDacsAreOff) {
  Gf1Rig rig;
  rig.StartCard();
  rig.Play(0, {.start = 0x1000, .end = 0x8000});
  rig.Out(0x000, 0x0A);  // muted
  // Low half of voice 0's position, the voice Play left selected. In 1 ms it moves about 44 bytes,
  // short of the 128 after which this half repeats, so a moving voice can't read the same.
  const uint16_t muted_from = rig.Read16(0x8B);
  rig.Run(kMillisecond);
  EXPECT_NE(rig.Read16(0x8B), muted_from);
  rig.Write8(0x4C, 0x05);  // DACs off
  const uint16_t held = rig.Read16(0x8B);
  rig.Run(kMillisecond);
  EXPECT_EQ(rig.Read16(0x8B), held);
}

TEST(CardState, MixingRateIs617400OverTheActiveVoices) {
  struct Case {
    uint8_t active_voices;
    uint32_t rate_hz;
    double frames_per_second;
  };
  // The low five bits hold the voice count less one: DFh is 31, so 32 voices, and 617400 / 32 =
  // 19293.75. The reported rate drops the fraction, while the frames are counted against the exact
  // quotient.
  const Case cases[] = {
      {0xCD, 44100, 44100},
      {0xDF, 19293, 19293.75},
      {0xD3, 30870, 30870},
      {0xC0, 44100, 44100},  // fewer than 14 count as 14
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.active_voices});
    Gf1Rig rig;
    rig.StartCard();
    rig.Write8(0x0E, c.active_voices);
    EXPECT_EQ(rig.card.mixing_rate_hz(), c.rate_hz);
    const size_t first = rig.sink.frames();
    rig.Run(1000 * kMillisecond);
    EXPECT_NEAR(static_cast<double>(rig.sink.frames() - first), c.frames_per_second, 1);
    EXPECT_EQ(rig.sink.rate_hz(), c.rate_hz);
  }
}

TEST(CardState, OnlyTheActiveVoicesAreMixed) {
  Gf1Rig rig;
  rig.StartCard();
  // Voices count from 0, so this is the fifteenth, just past the fourteen StartCard makes active.
  // Its registers take the settings anyway, and it sounds once the count is raised.
  HoldLoudVoice(rig, 14);
  size_t first = rig.sink.frames();
  rig.Run(kMillisecond);
  EXPECT_TRUE(AllSilent(rig.sink, first)) << "voice 14 of 14";
  rig.Write8(0x0E, 0xCE);  // 15 voices
  first = rig.sink.frames();
  rig.Run(kMillisecond);
  EXPECT_FALSE(AllSilent(rig.sink, first));
}

TEST(CardState, ChipResetSilencesEveryVoice) {
  Gf1Rig rig;
  rig.StartCard();
  for (uint8_t v = 0; v < 14; ++v) HoldLoudVoice(rig, v);
  // Moves the rate off 44100 first, so that finding 44100 below shows the reset put the count back
  // to 14.
  rig.Write8(0x0E, 0xD3);  // 20 voices
  rig.Write8(0x4C, 0x00);
  EXPECT_EQ(rig.card.mixing_rate_hz(), 44100u);
  rig.Write8(0x4C, 0x01);
  // The DACs are on again, so the silence that follows comes from the voices and not from a muted
  // output.
  rig.Write8(0x4C, 0x07);
  const size_t first = rig.sink.frames();
  rig.Run(10 * kMillisecond);
  EXPECT_TRUE(AllSilent(rig.sink, first));
  rig.SelectVoice(3);
  EXPECT_EQ(rig.Read8(0x80), 0x01);
  EXPECT_EQ(rig.Read8(0x8D), 0x01);
  EXPECT_EQ(rig.Read16(0x89), 0x0000);
  EXPECT_EQ(rig.Read8(0x8C), 0x07);
  EXPECT_EQ(rig.Peek(0x800), 0x7F) << "card memory survives";
}

TEST(CardState, DataPortMovesWordsWholeAndBytesThroughTheHighPort) {
  Gf1Rig rig;
  rig.SelectVoice(2);
  rig.Write16(0x01, 0x1234);
  EXPECT_EQ(rig.Read16(0x81), 0x1234);
  rig.Out(0x103, 0x01);
  rig.Out(0x104, 0x78);  // latched only
  EXPECT_EQ(rig.Read16(0x81), 0x1234);
  // The 78h waits through the read and this new select; the high byte then completes the word as
  // 5678h.
  rig.Out(0x103, 0x01);
  rig.Out(0x105, 0x56);  // commits with the latched low byte
  EXPECT_EQ(rig.Read16(0x81), 0x5678);
  rig.Write8(0x0C, 0x0B);
  EXPECT_EQ(rig.Read8(0x8C), 0x0B);
  EXPECT_EQ(rig.Read16(0x8C), 0x0B00) << "an 8-bit register lives in the high byte";
  EXPECT_EQ(rig.In(0x102), 2);
}

}  // namespace
}  // namespace gf1_test
