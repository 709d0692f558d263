/*
 * Checks the composed demo song as a finished module file, without playing it. The song is written
 * to bytes once, read back by the module reader, and the parsed result is shared by the tests,
 * which look at its header limits, the slots playback reaches, its running time and its sample
 * waveforms. The last test composes the song afresh and compares it with the shared bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "demo_song/composition.h"
#include "tools/module_file.h"

namespace tools_test {
namespace {

const std::vector<uint8_t>& DemoSongBytes() {
  static const std::vector<uint8_t> bytes = demo_song::WriteModule(demo_song::ComposeDemoSong());
  return bytes;
}

const ModuleFile& DemoSong() {
  // Parsed on first use and then kept; a failed read throws, so no test goes on with an empty
  // optional.
  static const ModuleFile module = [] {
    std::optional<ModuleFile> read = ReadModuleFile(DemoSongBytes());
    if (!read) throw std::runtime_error("the demo song's size does not match its header");
    return *read;
  }();
  return module;
}

struct SlotBytes {
  uint8_t b0, b1, b2;
};

// Every slot of every row that playback reaches, with its channel.
template <typename Visit>
void ForEachPlayedSlot(const ModuleFile& module, Visit visit) {
  for (const uint8_t pattern : module.orders) {
    // The break row is itself played, hence <=: a break of 63 gives all 64 rows, a break of 0
    // gives one.
    for (unsigned row = 0; row <= module.breaks[pattern]; ++row) {
      for (int channel = 0; channel < 8; ++channel) {
        // A row is 8 channels of 3 bytes, so row 2, channel 3 starts at byte 2 * 24 + 9 = 57.
        const uint8_t* slot = &module.patterns[pattern][row * 24 + channel * 3];
        visit(channel, SlotBytes{slot[0], slot[1], slot[2]});
      }
    }
  }
}

TEST(DemoSong, FileFollowsTheFormat) {
  const ModuleFile& song = DemoSong();
  EXPECT_EQ(song.magic, 0x6669);
  EXPECT_EQ(song.message[1], "composed for ZUNDA Norkel           ");
  EXPECT_NE(song.message[0].find_first_not_of(' '), std::string::npos);
  ASSERT_TRUE(song.order_end_marked);
  ASSERT_FALSE(song.orders.empty());
  EXPECT_LT(song.loop_order, song.orders.size());
  EXPECT_GT(song.loop_order, 0) << "the loop skips the intro";
  for (const uint8_t order : song.orders) EXPECT_LT(order, song.patterns.size());
  for (size_t p = 0; p < song.patterns.size(); ++p) {
    EXPECT_LE(song.tempos[p], 15) << "pattern " << p;
    EXPECT_LE(song.breaks[p], 63) << "pattern " << p;
  }
  EXPECT_TRUE(std::any_of(song.orders.begin(), song.orders.end(), [&](uint8_t p) {
    return song.breaks[p] < 63;
  })) << "some pattern breaks early";
  EXPECT_LE(song.samples.size(), 64u);
  EXPECT_LE(song.patterns.size(), 128u);
}

TEST(DemoSong, PlaysEveryCommandOnAllEightChannels) {
  const ModuleFile& song = DemoSong();
  std::set<int> commands;
  std::set<int> channels_with_notes;
  int volume_slots = 0;
  int empty_slots_with_commands = 0;
  ForEachPlayedSlot(song, [&](int channel, SlotBytes slot) {
    // The command is the high nibble of the third byte; 15 there means the slot has none, so it is
    // kept out of the set.
    const int command = slot.b2 >> 4;
    if (command != 15) {
      EXPECT_LE(command, 5);
      commands.insert(command);
    }
    if (slot.b0 == 0xFE) ++volume_slots;
    if (slot.b0 == 0xFF && command != 15) ++empty_slots_with_commands;
    // Below 0xFE the first two bytes pack a note and a sample number: b0 = 0x92 and b1 = 0x35 give
    // note 36 and sample (2 << 4) | 3 = 35.
    if (slot.b0 < 0xFE) {
      channels_with_notes.insert(channel);
      const int note = slot.b0 >> 2;
      const size_t sample = ((slot.b0 & 3) << 4) | (slot.b1 >> 4);
      EXPECT_GE(note, 1);
      EXPECT_LE(note, 59) << "notes 60..63 have no frequency";
      EXPECT_LT(sample, song.samples.size());
    }
  });
  EXPECT_EQ(commands, (std::set<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(channels_with_notes.size(), 8u);
  EXPECT_GT(volume_slots, 0);
  EXPECT_GT(empty_slots_with_commands, 0);
}

TEST(DemoSong, PlaysBetweenOneAndTwoMinutesBeforeItLoops) {
  // The ticks before the loop times the length of one tick give the running time in seconds.
  const double seconds = static_cast<double>(TicksBeforeLoop(DemoSong())) * kTickSeconds;
  EXPECT_GE(seconds, 60.0);
  EXPECT_LE(seconds, 120.0);
}

// The voice plays every byte: a one-shot comes to rest on the silent byte behind it, a loop
// wraps from its end to its start.
TEST(DemoSong, SamplesAreLoudEndInSilenceAndLoopSeamlessly) {
  for (const SampleRecord& sample : DemoSong().samples) {
    SCOPED_TRACE(sample.name);
    const auto [low, high] = std::minmax_element(sample.data.begin(), sample.data.end());
    EXPECT_GE(*high - *low, 128) << "the sample is loud enough";
    // This loop end marks a sample without a loop, so only its last byte is checked, which may be
    // 0x7F to 0x81.
    if (sample.loop_end == 0x000FFFFF) {
      EXPECT_NEAR(sample.data.back(), 0x80, 1) << "it ends at silence";
      continue;
    }
    ASSERT_LE(sample.loop_end, sample.length);
    ASSERT_GE(sample.loop_end - sample.loop_start, 256u);
    // Across the wrap the wave moves no further than it does inside the loop.
    const auto step = [&](uint32_t a, uint32_t b) {
      return std::abs(int{sample.data[a]} - int{sample.data[b]});
    };
    // loop_end is exclusive: for a loop from 100 to 400 the steps inside run up to 398-399, and
    // the wrap is the step from 399 back to 100.
    int largest_step = 0;
    for (uint32_t k = sample.loop_start + 1; k < sample.loop_end; ++k) {
      largest_step = std::max(largest_step, step(k - 1, k));
    }
    EXPECT_LE(step(sample.loop_end - 1, sample.loop_start), largest_step);
  }
}

TEST(DemoSong, IsTheSameOnEveryRun) {
  // A fresh composition has to match the cached bytes exactly, so anything random or carried over
  // between calls would show here.
  EXPECT_EQ(demo_song::WriteModule(demo_song::ComposeDemoSong()), DemoSongBytes());
}

}  // namespace
}  // namespace tools_test
