// The voice operations: frequency control values, volume ramps and the register sequences of
// note start, retune and volume change.
#include "card/voice_control.h"

#include <gtest/gtest.h>

#include "card/card_ports.h"
#include "card/register_access.h"
#include "card_trace.h"
#include "shared/shared_data.h"
#include "support/test_machine.h"

namespace {

using card_test::Describe;
using card_test::Steps;
using platform::Nanoseconds;
using test_support::TestMachine;

// Stands in for the card's synthesiser ports: reports a chosen current volume and ends a ramp
// after a chosen number of polls of its status (never, when negative).
class ScriptedVoicePorts : public platform::PortDevice {
 public:
  // Returned as it stands for a 16-bit read of register 89h, so limiting it to 04h..FDh is left to
  // the code under test.
  uint16_t current_volume = 0;
  int ramp_ends_after_polls = 1;
  // Counts reads of register 8Dh over the life of the fixture; nothing resets it between calls.
  int ramp_polls = 0;

  uint8_t ReadByte(uint16_t port, Nanoseconds) override {
    // Only a high data byte read with 8Dh selected counts as a poll, so other byte reads cannot
    // bring the ramp's end closer.
    if (port != card_test::kDataHighPort || selected_ != 0x8D) return 0;
    ++ramp_polls;
    // With 5, polls 1 to 4 return 00h and the fifth returns 01h; 0 and 1 both end the ramp at the
    // first poll.
    return ramp_ends_after_polls >= 0 && ramp_polls >= ramp_ends_after_polls ? 0x01 : 0x00;
  }
  uint16_t ReadWord(uint16_t port, Nanoseconds) override {
    return port == card_test::kDataLowPort && selected_ == 0x89 ? current_volume : 0;
  }
  void WriteByte(uint16_t port, uint8_t value, Nanoseconds) override {
    if (port == card_test::kSelectPort) selected_ = value;
  }
  void WriteWord(uint16_t, uint16_t, Nanoseconds) override {}

 private:
  uint8_t selected_ = 0;
};

// The bounds go in as lower then upper whichever way the ramp runs; only the last write, 00h for
// up or 40h for down, tells the direction. Polls of 8Dh are not included, so tests with AntiClick
// on append them.
std::vector<std::string> RampSteps(uint8_t start, uint8_t end, uint8_t direction) {
  return Steps{}
      .Read16(0x89)
      .Reg8(0x0D, 0x03)
      .Reg8(0x07, start)
      .Reg8(0x08, end)
      .Reg8(0x06, 0x3F)
      .Reg8(0x0D, direction)
      .lines;
}

class VoiceOperations : public ::testing::Test {
 protected:
  VoiceOperations() {
    FillGusPorts(card_test::kBase);
    tm_->bus().Claim(card_test::kVoicePort, 6, &ports_);
  }
  // Declared before the machine so that it is destroyed after it: the bus is given a pointer to
  // this object.
  ScriptedVoicePorts ports_;
  TestMachine tm_;
};

TEST(FrequencyControlValue, AdjustsUpOrDownThenDividesBy12) {
  struct Case {
    uint16_t frequency, adjust, expected;
  };
  // The low seven bits count in tens: 7Fh gives (600 + 1270) / 12 = 155, and 85h gives (600 - 50)
  // / 12 = 45, both rounded down. Going below zero yields 0, as 40 - 50 does, while going above
  // wraps: 66270 - 65536 = 734, and 734 / 12 = 61.
  const Case cases[] = {
      {600, 0x00, 50},  {17120, 0x00, 1426}, {2400, 0x00, 200},
      {600, 0x7F, 155},  // +1270
      {600, 0x80, 50},   // downward by nothing
      {600, 0x85, 45},   // -50
      {50, 0x85, 0},    {40, 0x85, 0},       {62, 0x85, 1},
      {600, 0x100, 50},                     // from 100h on: downward, low seven bits
      {600, 0x185, 45}, {65000, 0x7F, 61},  // 66270 kept to 16 bits
      {0, 0x00, 0},     {11, 0x00, 0},       {12, 0x00, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FrequencyControlValue(c.frequency, c.adjust), c.expected)
        << c.frequency << " adjust " << std::hex << c.adjust;
  }
}

TEST(VoiceAddress, HighFormHoldsBits22To7AndLowFormBits6To0) {
  struct Case {
    uint32_t address;
    uint16_t high, low;
  };
  // The low form keeps its seven bits at the top of the word: 409h splits into 409h >> 7 = 8 and 9
  // << 9 = 1200h.
  const Case cases[] = {
      {0x00000000, 0x0000, 0x0000}, {0x00000409, 0x0008, 0x1200}, {0x0000007F, 0x0000, 0xFE00},
      {0x00000080, 0x0001, 0x0000}, {0x00012345, 0x0246, 0x8A00}, {0x000FFFFF, 0x1FFF, 0xFE00},
      {0x007FFFFF, 0xFFFF, 0xFE00},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gf1_chip::VoiceAddressHigh(c.address), c.high) << std::hex << c.address;
    EXPECT_EQ(gf1_chip::VoiceAddressLow(c.address), c.low) << std::hex << c.address;
    EXPECT_EQ(gf1_chip::CardAddressFromVoice(c.high, c.low), c.address) << std::hex << c.address;
  }
}

TEST_F(VoiceOperations, RampChoosesBoundsAndDirectionFromTheLimitedCurrentVolume) {
  struct Case {
    uint16_t current, target;
    uint8_t start, end, direction;
  };
  // Only high bytes are compared: the current one, limited to 04h..FDh, against the target's. The
  // smaller becomes the start and the larger the end, and the ramp goes up only when the target is
  // strictly larger.
  const Case cases[] = {
      {0x0000, 0xDEFF, 0x04, 0xDE, 0x00},  // below 04h counts as 04h
      {0x0300, 0x0400, 0x04, 0x04, 0x40},  // equal after the limit: downwards
      {0xFF00, 0x90FF, 0x90, 0xFD, 0x40},  // above FDh counts as FDh
      {0xFE12, 0xFFFF, 0xFD, 0xFF, 0x00},  // the target is not limited
      {0xB6FF, 0xB600, 0xB6, 0xB6, 0x40},  // the low bytes play no part
      {0x9000, 0x0401, 0x04, 0x90, 0x40}, {0x0400, 0x90FF, 0x04, 0x90, 0x00},
  };
  for (const Case& c : cases) {
    ports_.current_volume = c.current;
    auto& log = tm_.Record();
    // Each case is compared with a whole log, so the accesses of the case before must go first.
    log.clear();
    RampVolume(c.target);
    EXPECT_EQ(Describe(log), RampSteps(c.start, c.end, c.direction))
        << std::hex << c.current << " to " << c.target;
  }
  EXPECT_EQ(ports_.ramp_polls, 0);  // AntiClick off: no waiting
}

TEST_F(VoiceOperations, AntiClickWaitsForTheRampEndBit) {
  shared_ds.AntiClick = 1;
  ports_.ramp_ends_after_polls = 5;
  auto& log = tm_.Record();
  RampVolume(0xDEFF);
  EXPECT_EQ(ports_.ramp_polls, 5);
  // The current volume is left at 0, which counts as 04h, so the ramp runs up to DEh; the polls
  // come after its last write.
  Steps expected{RampSteps(0x04, 0xDE, 0x00)};
  for (int i = 0; i < 5; ++i) expected.Read8(0x8D);
  EXPECT_EQ(Describe(log), expected.lines);
}

TEST_F(VoiceOperations, AntiClickGivesUpOnARampThatNeverEnds) {
  shared_ds.AntiClick = 1;
  // The status bit never sets, so only the poll limit lets RampVolume return.
  ports_.ramp_ends_after_polls = -1;
  RampVolume(0xDEFF);
  EXPECT_EQ(ports_.ramp_polls, static_cast<int>(kRampPollLimit));
}

class VoiceSequences : public ::testing::Test {
 protected:
  VoiceSequences() {
    FillGusPorts(card_test::kBase);
    shared_ds.CurrentChannel = 3;
    ChannelStateRecord& ch = shared_ds.ChannelState[3];
    ch.Frequency = 2400;
    ch.PitchAdjust = 0x85;
    ch.Sample = 1;
    ch.Volume = 0xDEFF;
    SampleInfoRecord& s = shared_ds.SampleInfo[1];
    // 1033 is 409h; the three addresses are taken from the VoiceAddress table, so their register
    // forms are already known there.
    s.Start = 1033;
    s.LoopStart = 0x00012345;
    s.End = 0x000FFFFF;
    s.OneShot = 1;
  }
  TestMachine tm_;  // no card: the current volume reads FFFFh, taken as FDh
};

TEST_F(VoiceSequences, StartNoteFadesStopsProgramsStartsAndRamps) {
  auto& log = tm_.Record();
  StartNote();
  Steps s;
  s.Voice(3);
  // The fade goes down from the limited current volume, FDh, to 04h before the voice is stopped.
  const auto fade_out = RampSteps(0x04, 0xFD, 0x40);
  s.lines.insert(s.lines.end(), fade_out.begin(), fade_out.end());
  s.Reg8(0x00, 0x03);
  s.Reg16(0x01, 195);  // (2400 - 50) / 12
  // Start, loop start and end are each written high form first, all between the stop and the start
  // of the voice.
  s.Reg16(0x0A, 0x0008).Reg16(0x0B, 0x1200);
  s.Reg16(0x02, 0x0246).Reg16(0x03, 0x8A00);
  s.Reg16(0x04, 0x1FFF).Reg16(0x05, 0xFE00);
  s.Reg8(0x00, 0x00);
  // No card answers, so the volume still reads as FDh after the fade-out, and the ramp to DEh
  // therefore runs downwards here.
  const auto fade_in = RampSteps(0xDE, 0xFD, 0x40);
  s.lines.insert(s.lines.end(), fade_in.begin(), fade_in.end());
  EXPECT_EQ(Describe(log), s.lines);
}

TEST_F(VoiceSequences, OnlyOneShotOneStopsAtTheEnd) {
  for (const auto& [one_shot, control] :
       {std::pair<uint8_t, uint8_t>{1, 0x00}, {0, 0x08}, {2, 0x08}}) {
    shared_ds.SampleInfo[1].OneShot = one_shot;
    auto& log = tm_.Record();
    log.clear();
    StartNote();
    const auto lines = Describe(log);
    const auto start = Steps{}.Reg8(0x00, control).lines;
    // Each step takes two lines of the log. The closing ramp has six steps, or 12 lines, so the
    // voice's start is the two lines before them; a change to the ramp's length moves these
    // offsets.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 14, lines.end() - 12), start) << int{one_shot};
  }
}

TEST_F(VoiceSequences, RetuneWritesOnlyTheFrequency) {
  auto& log = tm_.Record();
  // Neither the addresses nor the volume are touched, so a sounding note goes on from where it is.
  RetuneChannel();
  EXPECT_EQ(Describe(log), Steps{}.Voice(3).Reg16(0x01, 195).lines);
}

TEST_F(VoiceSequences, SetChannelVolumeRampsToTheChannelVolume) {
  auto& log = tm_.Record();
  SetChannelVolume();
  auto expected = Steps{}.Voice(3).lines;
  // The target is the high byte of the channel's DEFFh, below the FDh taken as current, hence
  // downwards.
  const auto ramp = RampSteps(0xDE, 0xFD, 0x40);
  expected.insert(expected.end(), ramp.begin(), ramp.end());
  EXPECT_EQ(Describe(log), expected);
}

}  // namespace
