// The 669 loader: sample addresses, uploads, patterns, order list, and the files it refuses.
#include "playback/module_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

#include "card/card_data.h"
#include "card/card_ports.h"
#include "card_trace.h"
#include "module_builder.h"
#include "playback/playback_data.h"
#include "shared/shared_data.h"
#include "support/test_machine.h"

namespace {

using namespace playback_test;
using test_support::TestMachine;

class ModuleLoader : public ::testing::Test {
 protected:
  ModuleLoader() : ModuleLoader(platform::MachineConfig{}) {}
  explicit ModuleLoader(const platform::MachineConfig& config) : tm_(config) {
    FillGusPorts(card_test::kBase);
    // No card answers here: the start-up's figure for a full one.
    card_ds.CardMemorySize = 0x100000;
    shared_ds.PlayerHalted = 1;
  }
  size_t HeldBlocks() { return tm_->dos_memory().AllocatedBlocks(); }
  TestMachine tm_;
};

TEST_F(ModuleLoader, OneShotSamplesSitOneByteApart) {
  ModuleBuilder b;
  b.samples = {OneShot(SampleBytes(1000, 0)), OneShot(SampleBytes(2000, 1)),
               OneShot(SampleBytes(10, 2))};
  auto& log = tm_.Record();
  ASSERT_TRUE(WriteAndLoad(tm_, b.Build()));
  const SampleInfoRecord* s = shared_ds.SampleInfo;
  // Each plays whole, up to its free byte.
  EXPECT_EQ(s[0].Start, 0u);
  EXPECT_EQ(s[0].LoopStart, 0u);
  EXPECT_EQ(s[0].End, 1000u);
  EXPECT_EQ(s[0].OneShot, 1);
  EXPECT_EQ(s[1].Start, 1001u);
  EXPECT_EQ(s[1].End, 3001u);
  EXPECT_EQ(s[2].Start, 3002u);
  EXPECT_EQ(s[2].End, 3012u);
  EXPECT_EQ(0, std::memcmp(s[1].Name, "SAMPLE01.WAV", 13));

  const auto stored = card_test::DramWrites(log);
  EXPECT_EQ(stored.size(), 3013u);
  for (const uint32_t free_byte : {1000u, 3001u, 3012u}) {
    EXPECT_EQ(stored.at(free_byte), 0x00) << "the byte its voice ends on holds silence";
  }
  for (const auto& [sample, base, length] :
       {std::tuple<uint8_t, uint32_t, uint32_t>{0, 0, 1000}, {1, 1001, 2000}, {2, 3002, 10}}) {
    const auto bytes = SampleBytes(length, sample);
    for (uint32_t k = 0; k < length; ++k) ASSERT_EQ(stored.at(base + k), bytes[k] ^ 0x80) << k;
  }
}

TEST_F(ModuleLoader, LoopingSamplesEndAtTheirLoopAndMoveTheNextSample) {
  ModuleBuilder b;
  b.samples = {Looped(SampleBytes(3000, 0), 100, 2000),
               Looped(SampleBytes(100, 1), 10, 500),  // loop end beyond the length
               OneShot(SampleBytes(40, 2)),           // shorter than 64 bytes
               OneShot({}),                           // empty
               OneShot(SampleBytes(5, 3))};
  auto& log = tm_.Record();
  ASSERT_TRUE(WriteAndLoad(tm_, b.Build()));
  const SampleInfoRecord* s = shared_ds.SampleInfo;
  EXPECT_EQ(s[0].OneShot, 0);
  EXPECT_EQ(s[0].Start, 0u);
  EXPECT_EQ(s[0].LoopStart, 100u);
  EXPECT_EQ(s[0].End, 2000u);
  EXPECT_EQ(s[1].Start, 2001u);
  EXPECT_EQ(s[1].LoopStart, 2001u + 10);
  EXPECT_EQ(s[1].End, 2001u + 500);
  EXPECT_EQ(s[2].Start, 2502u);
  EXPECT_EQ(s[2].End, 2502u + 40);
  EXPECT_EQ(s[3].Start, 0xFFFFFu);  // nothing to play: the silent byte
  EXPECT_EQ(s[3].End, 0xFFFFFu);
  EXPECT_EQ(s[3].OneShot, 1);
  EXPECT_EQ(s[4].Start, 2544u);
  EXPECT_EQ(s[4].End, 2549u);
  // The loop past the data of sample 1 plays silence, not the tail of sample 0 under it.
  const auto stored = card_test::DramWrites(log);
  for (uint32_t a = 2001 + 100; a < s[1].End; ++a) ASSERT_EQ(stored.at(a), 0x00) << a;
  // The byte at each loop's end repeats the loop's first byte, for the card's interpolation.
  EXPECT_EQ(stored.at(s[0].End), SampleBytes(3000, 0)[100] ^ 0x80);
  EXPECT_EQ(stored.at(s[1].End), SampleBytes(100, 1)[10] ^ 0x80);
}

TEST_F(ModuleLoader, LongSamplePassesThroughTheBufferIn50000BytePieces) {
  ModuleBuilder b;
  b.samples = {OneShot(SampleBytes(120000, 9))};
  auto& log = tm_.Record();
  ASSERT_TRUE(WriteAndLoad(tm_, b.Build()));
  const auto stored = card_test::DramWrites(log);
  ASSERT_EQ(stored.size(), 120001u);  // and the silent byte behind it
  const auto bytes = SampleBytes(120000, 9);
  for (uint32_t k = 0; k < 120000; ++k) ASSERT_EQ(stored.at(k), bytes[k] ^ 0x80) << k;
  // The freed buffer still holds the last piece (20000 bytes) over the tail of the second, but
  // for its first byte, which then held the silence.
  uint16_t buffer;
  ASSERT_TRUE(dos::Allocate(3126, &buffer));
  const uint8_t* held = pc::Bytes({buffer, 0});
  EXPECT_EQ(0, std::memcmp(held + 1, &bytes[100001], 19999));
  EXPECT_EQ(0, std::memcmp(held + 20000, &bytes[70000], 30000));
}

TEST_F(ModuleLoader, PatternsGetABlockEachAndFreePatternsGivesThemBack) {
  ModuleBuilder b;
  b.patterns.resize(3);
  b.patterns[2].at(63, 7) = Note(25, 1, 15, 4, 3);
  b.orders = {2, 0, 1};
  ASSERT_TRUE(WriteAndLoad(tm_, b.Build()));
  EXPECT_EQ(HeldBlocks(), 3u);
  EXPECT_EQ(playback_ds.PatternTable[2].offset, 0);
  const pc::FarPtr slot = playback_ds.PatternTable[2] + (63 * 24 + 7 * 3);
  EXPECT_EQ(pc::PeekByte(slot), 25 << 2);
  EXPECT_EQ(pc::PeekByte(slot + 1), 0x1F);
  EXPECT_EQ(pc::PeekByte(slot + 2), 0x43);
  EXPECT_EQ(tm_->dos_memory().AllocatedParagraphs(), 3u * 97);
  FreePatterns();
  EXPECT_EQ(HeldBlocks(), 0u);
}

TEST_F(ModuleLoader, OrderListLengthStartTempoAndFileSize) {
  struct Case {
    std::vector<uint8_t> orders;
    uint8_t last_order;
  };
  for (const Case& c :
       {Case{std::vector<uint8_t>(128, 3), 127}, Case{{3, 1, 2, 0, 3}, 4}, Case{{3}, 0}}) {
    ModuleBuilder b;
    b.patterns.resize(4);
    b.orders = c.orders;
    b.tempo_list[3] = 7;
    b.trailing = std::vector<uint8_t>(77, 0xEE);
    const auto file = b.Build();
    ASSERT_TRUE(WriteAndLoad(tm_, file));
    EXPECT_EQ(playback_ds.PlayState.LastOrder, c.last_order);
    EXPECT_EQ(playback_ds.PlayState.Tempo, 7);
    EXPECT_EQ(playback_ds.ModuleFileSize, file.size());
    FreePatterns();
  }
}

TEST_F(ModuleLoader, ResetsThePlayPositionBeforeTheFileIsOpened) {
  playback_ds.PlayState = {5, 48, 3, 9, 2};
  shared_ds.ShownOrder = 1;
  shared_ds.ShownRow = 2;
  for (int c = 0; c < 8; ++c) {
    shared_ds.ChannelLevels[c] = 9;
    shared_ds.ChannelState[c] = {1234, 7, 0x90FF, 3, 4, 5, 600, 6};
  }
  std::strcpy(shared_ds.SongFileName, "NONE.669");
  EXPECT_FALSE(LoadModule());
  EXPECT_EQ(playback_ds.PlayState.OrderIndex, 0);
  EXPECT_EQ(playback_ds.PlayState.RowOffset, 0);
  EXPECT_EQ(playback_ds.PlayState.TickCounter, 0);
  EXPECT_EQ(shared_ds.ShownOrder, 0xFF);
  EXPECT_EQ(shared_ds.ShownRow, 0xFFFF);
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(shared_ds.ChannelLevels[c], 0);
    // The channels start afresh, all but Effect zero: nothing of the last song is heard.
    const ChannelStateRecord& ch = shared_ds.ChannelState[c];
    EXPECT_EQ(std::tie(ch.Frequency, ch.Sample, ch.Volume, ch.PitchAdjust, ch.Effect,
                       ch.EffectValue, ch.PortaTarget, ch.VibratoPos),
              std::make_tuple(0, 0, 0, 0, 15, 0, 0, 0));
  }
}

// Data cut short is followed by silence up to each voice's end: what an earlier song left in
// card memory is never played.
TEST_F(ModuleLoader, SampleDataEndingEarlyIsFollowedBySilence) {
  ModuleBuilder b;
  b.samples = {OneShot(SampleBytes(600, 0), 1000), OneShot({}, 500)};
  auto& log = tm_.Record();
  ASSERT_TRUE(WriteAndLoad(tm_, b.Build()));
  EXPECT_EQ(shared_ds.SampleInfo[1].Start, 1001u);
  EXPECT_EQ(shared_ds.SampleInfo[1].End, 1001u + 500);
  const auto stored = card_test::DramWrites(log);
  const auto bytes = SampleBytes(600, 0);
  for (uint32_t a = 0; a < 600; ++a) ASSERT_EQ(stored.at(a), bytes[a] ^ 0x80) << a;
  for (uint32_t a = 600; a <= 1501; ++a) ASSERT_EQ(stored.at(a), 0x00) << a;
  EXPECT_EQ(stored.size(), 1502u);
  EXPECT_EQ(HeldBlocks(), 1u);
}

// A sample that does not fit whole below the card's last byte stays out of the card: no byte
// of it is written (a 20-bit address would wrap onto the first samples) and it plays the
// silent byte. The samples behind it in the file follow it out.
TEST_F(ModuleLoader, SamplesBeyondTheCardsMemoryStayOut) {
  ModuleBuilder b;
  b.samples = {Looped(SampleBytes(10, 0), 0, 0x00300000), OneShot(SampleBytes(3, 1))};
  auto& log = tm_.Record();
  ASSERT_TRUE(WriteAndLoad(tm_, b.Build()));
  for (int i = 0; i < 2; ++i) {
    const SampleInfoRecord& s = shared_ds.SampleInfo[i];
    EXPECT_EQ(s.Start, 0xFFFFFu) << i;
    EXPECT_EQ(s.LoopStart, 0xFFFFFu) << i;
    EXPECT_EQ(s.End, 0xFFFFFu) << i;
    EXPECT_EQ(s.OneShot, 1) << i;
  }
  EXPECT_TRUE(card_test::DramWrites(log).empty());
}

// A record may promise gigabytes: a sample that cannot fit is passed over in the file, not
// read, and the sample behind it still loads from its place in the file.
TEST_F(ModuleLoader, AHugeSampleIsPassedOverNotRead) {
  constexpr uint32_t kHuge = 0xC0000000;  // 3 GiB
  ModuleBuilder b;
  SampleSpec huge = Looped({}, 0, 1000);  // its loop ends early: the next sample is at 1001
  huge.length = kHuge;
  b.samples = {huge, OneShot(SampleBytes(100, 7))};
  std::vector<uint8_t> file = b.Build();
  const size_t data_at = file.size() - 100;
  const std::vector<uint8_t> tail(file.begin() + static_cast<std::ptrdiff_t>(data_at), file.end());
  file.resize(data_at);
  tm_.folder().WriteFile("SONG.669", file);
  {
    std::fstream out(tm_.folder().path() / "SONG.669",
                     std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(static_cast<std::streamoff>(data_at + kHuge));  // a sparse file of 3 GiB
    out.write(reinterpret_cast<const char*>(tail.data()),
              static_cast<std::streamsize>(tail.size()));
  }
  platform::ServiceLog services(tm_.machine());
  auto& log = tm_.Record();
  std::strcpy(shared_ds.SongFileName, "SONG.669");
  ASSERT_TRUE(LoadModule());
  services.Stop();
  const auto reads = std::count_if(services.calls().begin(), services.calls().end(),
                                   [](const auto& call) { return call.ax == 0x3F00; });
  EXPECT_EQ(reads, 5);  // header, two records, the pattern, the second sample's data
  EXPECT_EQ(shared_ds.SampleInfo[0].Start, 0xFFFFFu);
  EXPECT_EQ(shared_ds.SampleInfo[1].Start, 1001u);
  const auto stored = card_test::DramWrites(log);
  ASSERT_EQ(stored.size(), 101u);  // and the silent byte behind it
  for (uint32_t k = 0; k < 100; ++k) EXPECT_EQ(stored.at(1001 + k), tail[k] ^ 0x80) << k;
  FreePatterns();
}

// Files the loader refuses: each leaves nothing held, the previous header in place and the
// player halted.
TEST_F(ModuleLoader, RefusesFilesItCannotPlay) {
  struct Case {
    const char* fault;
    std::function<void(ModuleBuilder&)> make;
    size_t keep = 0;  // bytes of the file kept; 0: all
  };
  const auto nothing = [](ModuleBuilder&) {};
  const Case cases[] = {
      {"sample count above 64", [](ModuleBuilder& b) { b.samples.resize(65); }},
      {"pattern count above 128", [](ModuleBuilder& b) { b.patterns.resize(129); }},
      {"no pattern", [](ModuleBuilder& b) { b.patterns.clear(); }},
      {"order list starts with its end", [](ModuleBuilder& b) { b.orders.clear(); }},
      {"first order names a pattern not loaded",
       [](ModuleBuilder& b) {
         b.orders = {1, 0};
       }},
      {"shorter than the header", nothing, 300},
      {"shorter than the sample records", [](ModuleBuilder& b) { b.samples.resize(3); },
       497 + 3 * 25 - 1},
      {"one pattern byte short", [](ModuleBuilder& b) { b.patterns.resize(2); },
       497 + 2 * 1536 - 1},
  };
  ModuleBuilder good;
  good.tempo_list[0] = 5;
  ASSERT_TRUE(WriteAndLoad(tm_, good.Build()));
  FreePatterns();
  for (int round = 0; round < 3; ++round) {  // more failures than DOS has file handles
    for (const Case& c : cases) {
      ModuleBuilder b;
      c.make(b);
      auto file = b.Build();
      if (c.keep != 0) file.resize(c.keep);
      EXPECT_FALSE(WriteAndLoad(tm_, file)) << c.fault;
      EXPECT_EQ(HeldBlocks(), 0u) << c.fault;
      EXPECT_EQ(playback_ds.ModuleHeader.TempoList[0], 5) << c.fault;
      EXPECT_EQ(shared_ds.PlayerHalted, 1) << c.fault;
    }
  }
  EXPECT_TRUE(WriteAndLoad(tm_, good.Build()));
}

// DOS gives a file's size in 32 bits: from 4 GiB on the size cannot be taken and the file is
// refused like any other it cannot read, instead of keeping the last song's size.
TEST_F(ModuleLoader, RefusesAFileWhoseSizeDosCannotGive) {
  ModuleBuilder earlier;
  earlier.trailing = std::vector<uint8_t>(5000, 0);  // a size that would let the next load pass
  ASSERT_TRUE(WriteAndLoad(tm_, earlier.Build()));
  FreePatterns();
  const uint32_t earlier_size = playback_ds.ModuleFileSize;
  ModuleBuilder b;
  b.samples = {OneShot(SampleBytes(100, 1))};
  for (const auto& [size, loads] : {std::pair<uintmax_t, bool>{0xFFFFFFFFu, true},
                                    std::pair<uintmax_t, bool>{0x100000000u, false},
                                    std::pair<uintmax_t, bool>{0x140000000u, false}}) {
    SCOPED_TRACE(size);
    tm_.folder().WriteFile("SONG.669", b.Build());
    std::filesystem::resize_file(tm_.folder().path() / "SONG.669", size);  // sparse
    EXPECT_EQ(LoadModule(), loads);
    EXPECT_EQ(playback_ds.ModuleFileSize, loads ? 0xFFFFFFFFu : earlier_size);
    EXPECT_EQ(HeldBlocks(), loads ? 1u : 0u);
    if (loads) FreePatterns();
    playback_ds.ModuleFileSize = earlier_size;
  }
}

TEST_F(ModuleLoader, TakesTheLimitsThemselves) {
  ModuleBuilder b;
  b.samples.resize(64);
  b.patterns.resize(128);
  ASSERT_TRUE(WriteAndLoad(tm_, b.Build()));
  EXPECT_EQ(HeldBlocks(), 128u);
  FreePatterns();
  ModuleBuilder no_samples;
  EXPECT_TRUE(WriteAndLoad(tm_, no_samples.Build()));
}

TEST_F(ModuleLoader, OrderListEndsBeforeAPatternNotLoaded) {
  ModuleBuilder b;
  b.patterns.resize(2);
  b.orders = {0, 1, 0, 7, 1};
  ASSERT_TRUE(WriteAndLoad(tm_, b.Build()));
  EXPECT_EQ(playback_ds.PlayState.LastOrder, 2);
}

class ModuleLoaderShortOfMemory : public ModuleLoader {
 protected:
  explicit ModuleLoaderShortOfMemory(uint16_t free_paragraphs)
      : ModuleLoader(WithFreeParagraphs(free_paragraphs)) {}
  static platform::MachineConfig WithFreeParagraphs(uint16_t paragraphs) {
    platform::MachineConfig config;
    config.free_paragraphs = paragraphs;
    return config;
  }
};

class RoomForTwoPatterns : public ModuleLoaderShortOfMemory {
 protected:
  RoomForTwoPatterns() : ModuleLoaderShortOfMemory(2 * 98 + 60) {}
};

TEST_F(RoomForTwoPatterns, FailedAllocationsGiveBackWhatTheLoadTook) {
  ModuleBuilder b;
  b.samples = {OneShot(SampleBytes(100, 0))};
  b.patterns.resize(2);
  EXPECT_FALSE(WriteAndLoad(tm_, b.Build()));  // no room for the transfer buffer
  EXPECT_EQ(HeldBlocks(), 0u);
  b.patterns.resize(3);
  EXPECT_FALSE(WriteAndLoad(tm_, b.Build()));  // no room for the third pattern
  EXPECT_EQ(HeldBlocks(), 0u);
  EXPECT_EQ(shared_ds.PlayerHalted, 1);
}

}  // namespace
