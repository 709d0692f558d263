// Hostile 669 files, one small fixture per fault: each is loaded or refused as stated, plays on
// the emulated card without a fault, gives back every DOS block and handle, and leaves the
// player able to load and play a good song after it. Through the whole player the file is
// chosen in FILE, and the program still shows INFO and comes back, and exits cleanly.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/menus/row_steps.h"
#include "module_builder.h"
#include "platform/machine_time.h"
#include "playback/playback_data.h"
#include "shared/shared_data.h"
#include "support/playback_rig.h"
#include "support/test_pc.h"

namespace {

using namespace playback_test;
using platform::Nanoseconds;
using test_support::PlaybackRig;

constexpr Nanoseconds kSecond = 1'000'000'000;
constexpr uint32_t kSmallCardKib = 256;
// With two samples the records take bytes 497 to 546, the first pattern starts at 547 and the
// sample data follows the last pattern. The cuts in the table are worked out from these three
// sizes.
constexpr uint32_t kRecordsAt = 497;
constexpr uint32_t kRecordBytes = 25;
// 64 rows of 8 channels with 3 bytes a slot.
constexpr uint32_t kPatternBytes = 1536;

struct HostileFile {
  const char* fault;
  bool loads;
  // Called inside each test, so a file's bytes are built only when its own case runs.
  std::function<std::vector<uint8_t>()> make;
};

// A song that sounds: one sample, notes on every channel, a few effects.
ModuleBuilder Playable() {
  ModuleBuilder b;
  b.samples = {OneShot(SampleBytes(3000, 1)), Looped(SampleBytes(800, 2), 100, 700)};
  for (int row = 0; row < 64; row += 4) {
    for (int c = 0; c < 8; ++c) {
      // The highest note is 12 + 15 + 7 = 34, inside 0..63. Channels alternate between the two
      // samples, and commands run from 0 to 4.
      b.patterns[0].at(row, c) =
          Note(static_cast<uint8_t>(12 + row / 4 + c), c % 2, 12, static_cast<uint8_t>(c % 5), 3);
    }
  }
  // The tempo list is indexed by pattern number, and its other entries stay 0.
  b.tempo_list[0] = 1;
  return b;
}

std::vector<uint8_t> Built(const std::function<void(ModuleBuilder&)>& change) {
  ModuleBuilder b = Playable();
  // The change comes before Build, so a count set here overrides the header's count while the
  // samples and patterns in the builder stay as they are.
  change(b);
  return b.Build();
}

// The playable song cut after `keep` bytes, with `patterns` patterns.
std::vector<uint8_t> CutAt(uint32_t keep, int patterns = 1) {
  ModuleBuilder b = Playable();
  // Added patterns are copies of the first, so a cut in the last one is the only fault in the
  // file.
  b.patterns.resize(patterns, b.patterns[0]);
  auto file = b.Build();
  // A `keep` past the end would pad the file with zeros instead of cutting it, so callers must
  // stay below the built size.
  file.resize(keep);
  return file;
}

// Every slot byte pattern the rows can hold: notes 0..63, samples 0..63, all commands/values.
std::vector<uint8_t> EverySlotValue() {
  ModuleBuilder b = Playable();
  b.patterns.resize(3);
  uint32_t x = 12345;
  for (Pattern& p : b.patterns) {
    for (Slot& s : p.slots) {
      // Unsigned arithmetic wraps, and the fixed seed gives the same file on every run. The first
      // x is D3DC167Eh, so the first slot is 16h, DCh, D3h: note 5 of sample 45, though the song
      // has only two samples, at volume 12 with command 13 and value 3.
      x = x * 1103515245u + 12345u;
      s = Slot{static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(x >> 16),
               static_cast<uint8_t>(x >> 24)};
    }
  }
  // The default list names pattern 0 alone; this one brings in the other two.
  b.orders = {0, 1, 2};
  return b.Build();
}

// A file is refused when a count is out of range, a header, record or pattern is incomplete, or
// the first order has no pattern to play. Faults in sample data, loops, tempos, breaks or later
// orders still load.
const HostileFile kHostileFiles[] = {
    // Counts beyond the tables, and counts of 0.
    {"SampleCount65", false, [] { return Built([](auto& b) { b.sample_count = 65; }); }},
    {"SampleCountFFh", false, [] { return Built([](auto& b) { b.sample_count = 0xFF; }); }},
    {"PatternCount129", false, [] { return Built([](auto& b) { b.pattern_count = 129; }); }},
    {"PatternCountFFh", false, [] { return Built([](auto& b) { b.pattern_count = 0xFF; }); }},
    {"SampleCount0", true, [] { return Built([](auto& b) { b.samples.clear(); }); }},
    {"SampleCount0WithNotes", true, [] { return Built([](auto& b) { b.sample_count = 0; }); }},
    {"PatternCount0", false, [] { return Built([](auto& b) { b.pattern_count = 0; }); }},
    {"SixtyFourSamplesAnd128Patterns", true,
     [] {
       return Built([](auto& b) {
         // The largest counts accepted: 65 samples or 129 patterns are refused above.
         b.samples.resize(64, OneShot(SampleBytes(100, 3)));
         b.patterns.resize(128, b.patterns[0]);
       });
     }},
    // Truncation inside every section.
    {"EmptyFile", false, [] { return std::vector<uint8_t>{}; }},
    {"TruncatedInHeader", false, [] { return CutAt(kRecordsAt - 1); }},
    {"TruncatedInSampleRecords", false, [] { return CutAt(kRecordsAt + kRecordBytes + 3); }},
    {"TruncatedInFirstPattern", false, [] { return CutAt(kRecordsAt + 2 * kRecordBytes + 100); }},
    {"TruncatedInLastPattern", false,
     [] { return CutAt(kRecordsAt + 2 * kRecordBytes + 3 * kPatternBytes - 1, 3); }},
    {"TruncatedInSampleData", true,
     [] { return CutAt(kRecordsAt + 2 * kRecordBytes + kPatternBytes + 1000); }},
    {"TruncatedBeforeSampleData", true,
     [] { return CutAt(kRecordsAt + 2 * kRecordBytes + kPatternBytes); }},
    // Order list.
    {"OrderListStartsWithFFh", false, [] { return Built([](auto& b) { b.orders = {}; }); }},
    {"FirstOrderNamesMissingPattern", false,
     [] { return Built([](auto& b) {
            // Only pattern 0 exists. The good second entry does not save the file, because play
            // has to start at the first.
            b.orders = {7, 0};
          }); }},
    {"LaterOrderNamesMissingPattern", true,
     [] { return Built([](auto& b) {
            // The list ends before the 9, so LastOrder is 1 and the valid entry behind it is not
            // played.
            b.orders = {0, 0, 9, 0};
          }); }},
    {"OrderListWithoutEnd", true, [] { return Built([](auto& b) { b.orders.assign(128, 0); }); }},
    {"LoopOrderBeyondLastOrder", true,
     [] {
       return Built([](auto& b) {
         b.orders = {0, 0};
         // The last order is 1, so entry 100 lies in the FFh filler and names no pattern.
         b.loop_order = 100;
       });
     }},
    {"LoopOrderFFh", true, [] { return Built([](auto& b) { b.loop_order = 0xFF; }); }},
    // Tempo and break tables.
    {"TempoAbove15", true, [] { return Built([](auto& b) { b.tempo_list.fill(200); }); }},
    {"BreakAbove63", true, [] { return Built([](auto& b) { b.break_list.fill(200); }); }},
    {"BreakFFhTempo0", true,
     [] {
       return Built([](auto& b) {
         b.break_list.fill(0xFF);
         // Playable sets entry 0 to 1, so the list has to be cleared again for a tempo of 0.
         b.tempo_list.fill(0);
       });
     }},
    // Sample records.
    {"SampleLengthsWrap32Bits", true,
     [] {
       return Built([](auto& b) {
         // With one free byte after each sample, a plain 32-bit running address would put the
         // third sample at FFFFFF00h + 1 + 300 + 1, which wraps to 46, on top of the first.
         b.samples = {OneShot(SampleBytes(500, 1), 0xFFFFFF00u), OneShot(SampleBytes(300, 2)),
                      OneShot(SampleBytes(300, 3), 0x00000200u)};
       });
     }},
    {"LoopEndWraps32Bits", true,
     [] {
       return Built([](auto& b) {
         // The next sample would start at FFFFFFFFh, and its end would wrap to 299.
         b.samples = {Looped(SampleBytes(500, 1), 0xFFFFFFF0u, 0xFFFFFFFEu),
                      OneShot(SampleBytes(300, 2))};
       });
     }},
    {"SamplesBeyondCardMemory", true,
     [] {
       return Built([](auto& b) {
         // The card has 262,144 bytes. The first sample fits, but the second would start at
         // 200,001 and loop to 290,001.
         b.samples = {OneShot(SampleBytes(200'000, 1)),
                      Looped(SampleBytes(100'000, 2), 10, 90'000)};
       });
     }},
    {"LoopStartBeyondLoopEnd", true,
     [] { return Built([](auto& b) { b.samples = {Looped(SampleBytes(2000, 1), 1500, 100)}; }); }},
    {"LoopEndBeyondLength", true,
     [] { return Built([](auto& b) { b.samples = {Looped(SampleBytes(200, 1), 0, 90'000)}; }); }},
    {"SamplesShorterThanTheirMargins", true,
     [] {
       return Built([](auto& b) {
         b.samples = {OneShot({}), OneShot(SampleBytes(10, 1)), Looped(SampleBytes(40, 2), 0, 20)};
       });
     }},
    // Rows.
    {"EverySlotValue", true, EverySlotValue},
};

class HostileModule : public ::testing::TestWithParam<HostileFile> {};

// The row listener is set up before the load and stays for the good song too, so both songs are
// checked row by row. Release runs after a refusal as well as after a load, and must leave nothing
// held either way.
TEST_P(HostileModule, GetsItsOutcomeAndLeavesThePlayerWhole) {
  const HostileFile& c = GetParam();
  PlaybackRig rig(kSmallCardKib);
  int rows = 0;
  const platform::Subscription row_steps =
      host::ListenToRowSteps(rig.machine(), [&](Nanoseconds, const RowStep& step) {
        ++rows;
        // A failed ASSERT here leaves only the callback, not the test. This check comes first
        // because the next one uses step.order as an index.
        ASSERT_LE(step.order, playback_ds.PlayState.LastOrder);
        ASSERT_LT(playback_ds.ModuleHeader.OrderList[step.order],
                  playback_ds.ModuleHeader.PatternCount);
        ASSERT_LE(step.row, 63);
      });

  // A wrong outcome ends the test here, since the checks below depend on which way the load went.
  ASSERT_EQ(rig.LoadSong(c.make()), c.loads);
  if (c.loads) {
    rig.Idle(5 * kSecond);
    // Tempos differ widely between the files, so one row is all that is asked.
    EXPECT_GT(rows, 0);
    EXPECT_EQ(shared_ds.ShownOrder, playback_ds.PlayState.OrderIndex);  // the live displays drew
  } else {
    EXPECT_EQ(shared_ds.SongLoaded, 0);
    EXPECT_EQ(shared_ds.PlayerHalted, 1);
    // Checked before ReleaseSong, so the refusal itself must have given the blocks back.
    EXPECT_EQ(rig.machine().dos_memory().AllocatedBlocks(), 0u);
  }
  rig.ReleaseSong();
  EXPECT_EQ(rig.machine().dos_memory().AllocatedBlocks(), 0u);
  // DOS gives a program 20 handles by default, and five are taken by the standard devices.
  EXPECT_EQ(rig.FreeFileHandles(), 15);

  // A good song after it loads and plays.
  rows = 0;
  ASSERT_TRUE(rig.LoadSong(Playable().Build()));
  rig.Idle(kSecond);
  EXPECT_GT(rows, 10);
  rig.ReleaseSong();
  EXPECT_EQ(rig.machine().dos_memory().AllocatedBlocks(), 0u);
}

// Keys and checks are first laid out by time in seconds, then played out by Run. The menu keys are
// relative moves, so each step relies on the menu standing where the one before left it.
TEST_P(HostileModule, ThroughTheWholePlayerTheMenuStillAnswersAndExitIsClean) {
  const HostileFile& c = GetParam();
  namespace keys = test_support::keys;
  test_support::TestPc pc;
  pc.folder().WriteFile("SONG.669", c.make());
  pc.KeyAt(1.0, keys::kSpace);                     // past the intro
  pc.KeysFrom(2.0, {keys::kEnter, keys::kEnter});  // FILE, SONG.669
  // Just before Esc, leaving the load more than three seconds after the file is chosen.
  pc.At(5.9, [&] {
    EXPECT_EQ(shared_ds.SongLoaded, c.loads ? 1 : 0);
    EXPECT_EQ(shared_ds.PlayerHalted, c.loads ? 0 : 1);
  });
  pc.KeyAt(6.0, keys::kEsc);  // leaves the list after a refusal; changes nothing after a load
  pc.KeysFrom(7.0, {keys::kLeft, keys::kLeft, keys::kEnter});  // INFO
  pc.At(7.5, [&] { EXPECT_NE(pc.Row(0).find("=ZUNDA INFO="), std::string::npos); });
  pc.KeyAt(8.0, keys::kEsc);
  pc.At(8.5, [&] {
    EXPECT_EQ(pc.Row(1).substr(71, 4), "INFO");
    EXPECT_EQ(shared_ds.DisplayMode, 1);
  });
  pc.KeysFrom(9.0, {keys::kRight, keys::kEnter});  // EXIT
  // The limit lies far beyond the EXIT keys at 9 seconds, so a program that exits as it should
  // ends well before it.
  const auto result = pc.Run(60.0);
  EXPECT_FALSE(result.powered_off);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(pc.stdout_text().find("See ya!."), std::string::npos);
  // The test releases nothing itself here; the program must have freed the song on its way out.
  EXPECT_EQ(pc.machine().dos_memory().AllocatedBlocks(), 0u);
}

// The fault becomes part of the test's name, so each must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Files, HostileModule, ::testing::ValuesIn(kHostileFiles),
                         [](const auto& info) { return std::string(info.param.fault); });

}  // namespace
