// Row decoding and the per-tick effects, one slot on channel 0 at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card/card_data.h"
#include "card/card_ports.h"
#include "card_trace.h"
#include "module_builder.h"
#include "playback/playback_data.h"
#include "playback/row_decoder.h"
#include "playback/tick_effects.h"
#include "shared/shared_data.h"
#include "support/test_machine.h"

namespace {

using namespace playback_test;
using test_support::TestMachine;

// Effect 15 means that no per-tick effect is running: a slide that arrives falls back to it, and
// later ticks then leave the voice alone.
struct Channel {
  uint16_t frequency = 700;
  uint8_t effect = 15, effect_value = 0;
};

// The defaults fit slots that touch neither pitch adjust nor tempo; 4 is the tempo SlotsAndTicks
// sets again before each case.
struct Expected {
  uint16_t frequency;
  uint8_t effect, effect_value;
  uint16_t pitch_adjust = 0;
  uint8_t tempo = 4;
};

// row_ops holds what the row itself does to the voices, in order, while tick_retunes counts only
// the retunes made by the ticks after it.
struct EffectCase {
  std::string name;
  Channel before;
  Slot slot;
  int ticks;
  Expected after;
  std::vector<std::string> row_ops;
  int tick_retunes;
};

class RowEffects : public ::testing::Test {
 protected:
  RowEffects() {
    FillGusPorts(card_test::kBase);
    // No card answers here: the start-up's figure for a full one.
    card_ds.CardMemorySize = 0x100000;
    ModuleBuilder b;
    b.tempo_list[0] = 4;
    // A fatal assertion cannot be used in a constructor, because it returns from the function with
    // an expression, so a failed load is reported here and the test body still runs.
    EXPECT_TRUE(WriteAndLoad(tm_, b.Build()));
  }

  // Decodes row 0 with the slot on channel 0 (empty slots elsewhere), then runs the ticks.
  void Play(const Channel& before, const Slot& slot, int ticks) {
    // Only these three fields are set. PitchAdjust and the rest keep what the previous call left,
    // so an expected adjust of 0 after a case that ended with 10 also shows that it gets cleared.
    ChannelStateRecord& ch = shared_ds.ChannelState[0];
    ch.Frequency = before.frequency;
    ch.Effect = before.effect;
    ch.EffectValue = before.effect_value;
    // The three slot bytes go straight into the loaded pattern, at its first slot, so a new case
    // needs no new module.
    const pc::FarPtr p = playback_ds.PatternTable[0];
    pc::PokeByte(p, slot.b0);
    pc::PokeByte(p + 1, slot.b1);
    pc::PokeByte(p + 2, slot.b2);
    auto& log = tm_.Record();
    // The log is a reference to the live recording. Copying and clearing it between DecodeRow and
    // the ticks keeps the two phases apart.
    log.clear();
    DecodeRow();
    row_log_ = log;
    log.clear();
    for (int t = 0; t < ticks; ++t) ApplyTickEffects();
    tick_log_ = log;
  }

  // Each comparison adds 1 or 0. A retune made by the row is in row_log_ and does not count, which
  // is why a frequency adjust without a note expects 0 here.
  int TickRetunes() const {
    int n = 0;
    for (const auto& op : card_test::VoiceOps(tick_log_)) n += op == "retune 0";
    return n;
  }

  TestMachine tm_;
  std::vector<platform::PortAccess> row_log_, tick_log_;
};

// Notes 1, 13 and 25 have frequencies 600, 1200 and 2400. Effect 0 adds its value each tick and
// effect 1 subtracts it, so 700 with value 3 gives 703 or 697. Tone portamento stores four times
// the slot's value, 60 for 15: from 600 it is at 1140 after 9 ticks and lands on 1200 at the 10th.
std::vector<EffectCase> Cases() {
  // Portamento up goes on at 1990 and ends at 2005, which is 1900 + 7 * 15, so an 8th tick retunes
  // nothing. Portamento down is at 600 - 85 * 7 = 5 after 85 ticks, and the 86th stops at 0
  // instead of wrapping below it.
  std::vector<EffectCase> cases = {
      {"note with command 15 ends the effect",
       {700, 0, 3},
       Note(25, 2, 15),
       1,
       {2400, 15, 3},
       {"start 0"},
       0},
      {"FEh slot with command 15 keeps the effect",
       {700, 1, 3},
       VolumeOnly(8),
       1,
       {697, 1, 3},
       {"volume 0"},
       1},
      {"FFh slot with command 15 keeps the effect",
       {700, 0, 3},
       Command(15, 0),
       1,
       {703, 0, 3},
       {},
       1},
      {"set tempo without a note keeps the effect",
       {700, 0, 3},
       Command(5, 9),
       1,
       {703, 0, 3, 0, 9},
       {},
       1},
      {"set tempo on a note ends the effect",
       {700, 0, 3},
       Note(25, 0, 15, 5, 9),
       1,
       {2400, 15, 3, 0, 9},
       {"start 0"},
       0},
      {"frequency adjust on a note",
       {700, 4, 3},
       Note(25, 0, 15, 3, 5),
       1,
       {2400, 15, 3, 10},
       {"start 0"},
       0},
      {"frequency adjust in an FFh slot retunes",
       {2400, 4, 3},
       Command(3, 5),
       1,
       {2400, 15, 3, 10},
       {"retune 0"},
       0},
      {"frequency adjust in an FEh slot retunes, then sets the volume",
       {2400, 4, 3},
       VolumeOnly(8, 3, 5),
       1,
       {2400, 15, 3, 10},
       {"retune 0", "volume 0"},
       0},
      {"tone portamento without a note slides to 0, landing exactly",
       {30, 15, 0},
       Command(2, 15),
       1,
       {0, 15, 60},
       {},
       1},
      {"tone portamento up, 9 ticks",
       {600, 15, 0},
       Note(13, 0, 15, 2, 15),
       9,
       {1140, 2, 60},
       {"start 0"},
       9},
      {"tone portamento up arrives on the 10th tick",
       {600, 15, 0},
       Note(13, 0, 15, 2, 15),
       10,
       {1200, 15, 60},
       {"start 0"},
       10},
      {"tone portamento up, then nothing",
       {600, 15, 0},
       Note(13, 0, 15, 2, 15),
       11,
       {1200, 15, 60},
       {"start 0"},
       10},
      {"tone portamento down arrives on the 10th tick",
       {1200, 15, 0},
       Note(1, 0, 15, 2, 15),
       11,
       {600, 15, 60},
       {"start 0"},
       10},
      {"portamento up from 1900, 6 ticks",
       {0, 15, 0},
       Note(21, 0, 15, 0, 15),
       6,
       {1990, 0, 15},
       {"start 0"},
       6},
      {"portamento up from 1900 stops past 2000",
       {0, 15, 0},
       Note(21, 0, 15, 0, 15),
       8,
       {2005, 15, 15},
       {"start 0"},
       7},
      {"portamento down from 600, 85 ticks",
       {0, 15, 0},
       Note(1, 0, 15, 1, 7),
       85,
       {5, 1, 7},
       {"start 0"},
       85},
      {"portamento down reaches 0 on the 86th tick",
       {0, 15, 0},
       Note(1, 0, 15, 1, 7),
       90,
       {0, 15, 7},
       {"start 0"},
       86},
      {"vibrato of depth 0 retunes every tick",
       {0, 15, 0},
       Note(25, 0, 15, 4, 0),
       9,
       {2400, 4, 0},
       {"start 0"},
       9},
  };
  // Unlike command 15, these leave the running effect in place, and their own value 9 is not
  // stored. The effect goes on from the new note: 2400 - 2 = 2398.
  for (uint8_t command = 6; command <= 14; ++command) {
    cases.push_back({"note with command " + std::to_string(command) + " keeps the effect",
                     {700, 1, 2},
                     Note(25, 0, 15, command, 9),
                     1,
                     {2398, 1, 2},
                     {"start 0"},
                     1});
  }
  // The voice is started all the same, so the row log still holds its start.
  for (uint8_t note : {0, 60, 61, 62, 63}) {
    cases.push_back({"note " + std::to_string(note) + " starts at frequency 0",
                     {700, 15, 0},
                     Note(note, 0, 15),
                     1,
                     {0, 15, 0},
                     {"start 0"},
                     0});
  }
  return cases;
}

TEST_F(RowEffects, SlotsAndTicks) {
  for (const EffectCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // The set tempo cases leave 9 behind, and all cases share one machine.
    playback_ds.PlayState.Tempo = 4;
    Play(c.before, c.slot, c.ticks);
    const ChannelStateRecord& ch = shared_ds.ChannelState[0];
    EXPECT_EQ(ch.Frequency, c.after.frequency);
    EXPECT_EQ(ch.Effect, c.after.effect);
    EXPECT_EQ(ch.EffectValue, c.after.effect_value);
    EXPECT_EQ(ch.PitchAdjust, c.after.pitch_adjust);
    EXPECT_EQ(playback_ds.PlayState.Tempo, c.after.tempo);
    EXPECT_EQ(card_test::VoiceOps(row_log_), c.row_ops);
    EXPECT_EQ(TickRetunes(), c.tick_retunes);
  }
}

TEST_F(RowEffects, SlotSetsVolumeAndSampleInEverySlot) {
  Play({}, Note(25, 0x2B, 9), 0);
  EXPECT_EQ(shared_ds.ChannelState[0].Volume, 0xD2FF);
  EXPECT_EQ(shared_ds.ChannelState[0].Sample, 0x2B);
  Play({}, Command(15, 0), 0);  // FFh: sample bits from the slot's bytes, volume 0
  EXPECT_EQ(shared_ds.ChannelState[0].Volume, 0x0401);
  EXPECT_EQ(shared_ds.ChannelState[0].Sample, 0x30);
  // With 0 ticks this is what DecodeRow leaves: one past the last channel, 7.
  EXPECT_EQ(shared_ds.CurrentChannel, 8);
}

TEST_F(RowEffects, FrequencyAdjustStartsTheNoteHigher) {
  Play({}, Note(25, 0, 15, 3, 5), 0);
  // The same note without an adjust writes 200, as the first vibrato tick below shows. Frequency
  // itself stays 2400; the raise is kept apart in PitchAdjust.
  EXPECT_EQ(card_test::RegisterWrites(row_log_, 0x01), std::vector<uint16_t>{208});
}

TEST_F(RowEffects, TonePortamentoRestartsAtTheOldPitch) {
  Play({600, 15, 0}, Note(13, 0, 15, 2, 15), 0);
  // 50 belongs to the old frequency 600. The note's own 1200 only becomes the target that the
  // ticks slide to.
  EXPECT_EQ(card_test::RegisterWrites(row_log_, 0x01), std::vector<uint16_t>{50});
  EXPECT_EQ(shared_ds.ChannelState[0].PortaTarget, 1200);
}

TEST_F(RowEffects, VibratoTracesTheTableOnePositionATick) {
  // Play does not set the vibrato position, and the expected list holds only when it starts from
  // 0.
  shared_ds.ChannelState[0].VibratoPos = 0;
  Play({}, Note(25, 0, 15, 4, 15), 10);
  // Nine positions make one round, so the tenth tick writes 200 again and leaves the position at
  // 1.
  const std::vector<uint16_t> expected = {200, 263, 297, 285, 233, 165, 113, 102, 137, 200};
  EXPECT_EQ(card_test::RegisterWrites(tick_log_, 0x01), expected);
  EXPECT_EQ(shared_ds.ChannelState[0].VibratoPos, 1);
}

TEST(VibratoOffset, LowersForTheNegativeHalf) {
  const uint16_t depth15[9] = {0x00, 0x4C, 0x75, 0x67, 0x28, 0xAA, 0xE8, 0xF5, 0xCB};
  const uint16_t depth1[9] = {0x00, 0x05, 0x07, 0x06, 0x02, 0x82, 0x86, 0x87, 0x85};
  const uint8_t table[9] = {0x00, 0x52, 0x7D, 0x6E, 0x2B, 0xD3, 0x91, 0x83, 0xB0};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(VibratoOffset(table[i], 15), depth15[i]) << i;
    EXPECT_EQ(VibratoOffset(table[i], 1), depth1[i]) << i;
    // Depth 0 must give a plain 0 in the lowering half too, with no sign bit left over.
    EXPECT_EQ(VibratoOffset(table[i], 0), 0) << i;
  }
}

}  // namespace
