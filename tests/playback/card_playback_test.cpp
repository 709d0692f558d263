// The driver and the sequencer on the emulated card: the play clock, pitch, one-shot ends,
// ramp timing, silence after a reset, and every file of the shared corpus played for a minute.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <string>

#include "card/card_data.h"
#include "card/card_memory.h"
#include "card/card_ports.h"
#include "card/card_reset.h"
#include "card/play_timer.h"
#include "card/register_access.h"
#include "card/voice_control.h"
#include "gf1/gf1_card.h"
#include "gf1/memory_sink.h"
#include "host/menus/row_steps.h"
#include "module_builder.h"
#include "playback/module_loader.h"
#include "playback/playback_data.h"
#include "playback/sequencer.h"
#include "shared/shared_data.h"
#include "support/corpus.h"
#include "support/sample_hash.h"
#include "support/test_machine.h"

namespace {

using namespace playback_test;
using platform::Nanoseconds;
using test_support::TestMachine;

constexpr uint8_t kCardIrq = 5;
constexpr uint8_t kCardVector = 0x0D;
constexpr Nanoseconds kMillisecond = 1'000'000;

std::vector<Nanoseconds> g_play_ticks;
void CountingPlayTimerHandler() {
  g_play_ticks.push_back(platform::BoundMachine().now());
  PlayTimerHandler();
}

// A sine of the given period in unsigned 8-bit samples.
std::vector<uint8_t> Sine(int period, int periods) {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(period) * periods);
  for (int i = 0; i < period * periods; ++i) {
    bytes.push_back(
        static_cast<uint8_t>(128 + std::lround(100 * std::sin(2 * std::numbers::pi * i / period))));
  }
  return bytes;
}

class OnTheCard : public ::testing::Test {
 protected:
  OnTheCard() : card_(tm_->bus(), tm_->scheduler(), tm_->pic(), gf1::Gf1Config{0x220, 1024}) {
    card_.SetSink(&sink_);
    FillGusPorts(0x220);
    // What the start-up measures on this card; its memory powers on silent, the last byte too.
    card_ds.CardMemorySize = 0x100000;
    shared_ds.CardIrq = kCardIrq;
    shared_ds.PlayerHalted = 1;
    g_play_ticks.clear();
    pc::SetVector(kCardVector, CountingPlayTimerHandler);
    ResetCard();
  }

  // The foreground idles for `duration` of machine time while interrupts come.
  void Idle(Nanoseconds duration) {
    const Nanoseconds end = tm_->now() + duration;
    while (tm_->now() < end) {
      tm_->scheduler().RunUntil(std::min(tm_->scheduler().NextDue(), end));
      tm_->BusPoint(0);
    }
    card_.RenderUpTo(tm_->now());
  }

  size_t FrameAt(Nanoseconds since_clear) const {
    return static_cast<size_t>(since_clear * sink_.rate_hz() / 1'000'000'000);
  }

  int PeakLeft(size_t from, size_t to) const {
    int peak = 0;
    for (size_t f = from; f < std::min(to, sink_.frames()); ++f) {
      peak = std::max(peak, std::abs(int{sink_.left(f)}));
    }
    return peak;
  }

  // Starts channel 0 on sample 0 at `frequency` and full volume.
  void StartChannel0(uint16_t frequency) {
    shared_ds.CurrentChannel = 0;
    ChannelStateRecord& ch = shared_ds.ChannelState[0];
    ch.Frequency = frequency;
    ch.PitchAdjust = 0;
    ch.Sample = 0;
    ch.Volume = 0xDEFF;
    pc::InterruptsOff off;
    StartNote();
  }

  void PutSample(const std::vector<uint8_t>& bytes, bool one_shot) {
    const pc::FarPtr buffer{0x3000, 0};
    std::copy(bytes.begin(), bytes.end(), pc::Bytes(buffer));
    UploadSampleBlock(buffer, static_cast<uint16_t>(bytes.size()), 0);
    const auto n = static_cast<uint32_t>(bytes.size());
    shared_ds.SampleInfo[0] = {{}, 32, 32, n - 32, static_cast<uint8_t>(one_shot ? 1 : 0)};
  }

  TestMachine tm_;
  gf1::MemorySink sink_;
  gf1::Gf1Card card_;
};

TEST_F(OnTheCard, DetectCardFindsItAndLeavesItsTestBytes) {
  EXPECT_EQ(DetectCard(), 1);
  EXPECT_EQ(DramPeek(0x0000, 0x00), 0xAA);
  EXPECT_EQ(DramPeek(0x0100, 0x00), 0x55);
}

// Whole banks count: a card of 300 KiB offers 256 of them. The last byte found is silence.
TEST(CardMemory, MeasureCardMemoryFindsTheInstalledBanks) {
  for (const auto& [installed_kib, measured] : {std::pair<uint32_t, uint32_t>{256, 0x40000},
                                                {300, 0x40000},
                                                {512, 0x80000},
                                                {768, 0xC0000},
                                                {1024, 0x100000}}) {
    SCOPED_TRACE(installed_kib);
    TestMachine tm;
    gf1::Gf1Card card(tm->bus(), tm->scheduler(), tm->pic(), gf1::Gf1Config{0x220, installed_kib});
    FillGusPorts(0x220);
    ASSERT_EQ(DetectCard(), 1);
    DramPoke(static_cast<uint16_t>(measured - 1), static_cast<uint8_t>((measured - 1) >> 16), 0x77);
    MeasureCardMemory();
    EXPECT_EQ(card_ds.CardMemorySize, measured);
    EXPECT_EQ(SilentAddress(), measured - 1);
    EXPECT_EQ(
        DramPeek(static_cast<uint16_t>(measured - 1), static_cast<uint8_t>((measured - 1) >> 16)),
        0x00);
    EXPECT_EQ(DramPeek(0, 0), 0xAA);
  }
}

TEST_F(OnTheCard, PlayTimerTicksEvery9_92MsUntilTheNextReset) {
  StartPlayTimer();
  Idle(1000 * kMillisecond);
  ASSERT_GE(g_play_ticks.size(), 100u);
  EXPECT_LE(g_play_ticks.size(), 101u);
  for (size_t i = 1; i < g_play_ticks.size(); ++i) {
    EXPECT_NEAR(static_cast<double>(g_play_ticks[i] - g_play_ticks[i - 1]), 9'920'000.0, 2000.0)
        << i;
  }
  ResetCard();
  const size_t ticks = g_play_ticks.size();
  Idle(1000 * kMillisecond);
  EXPECT_EQ(g_play_ticks.size(), ticks);
}

TEST_F(OnTheCard, Frequency2400PlaysTheSampleAtAbout8_6kHz) {
  constexpr int kPeriod = 64;
  PutSample(Sine(kPeriod, 100), false);
  StartPlayTimer();  // the line output on
  sink_.Clear();
  StartChannel0(2400);
  Idle(500 * kMillisecond);
  // Rising zero crossings of the left output, 50 ms on.
  std::vector<double> crossings;
  for (size_t f = FrameAt(50 * kMillisecond); f + 1 < sink_.frames(); ++f) {
    if (sink_.left(f) < 0 && sink_.left(f + 1) >= 0) crossings.push_back(static_cast<double>(f));
  }
  ASSERT_GT(crossings.size(), 20u);
  const double frames_per_period = (crossings.back() - crossings.front()) / (crossings.size() - 1);
  const double sample_rate = sink_.rate_hz() * kPeriod / frames_per_period;
  EXPECT_NEAR(sample_rate, 44100.0 * 200 / 1024, 40.0);  // 8613 Hz
}

TEST_F(OnTheCard, AOneShotVoiceStopsAtItsEnd) {
  PutSample(std::vector<uint8_t>(2000, 0xC0), true);
  StartPlayTimer();
  StartChannel0(2400);
  Idle(300 * kMillisecond);  // 1936 bytes at 200/1024 a frame: 225 ms
  pc::InterruptsOff off;
  SelectVoice(0);
  EXPECT_EQ(ReadGf1Byte(0x80) & 0x01, 0x01);
  const uint32_t position =
      gf1_chip::CardAddressFromVoice(ReadGf1Word(gf1_chip::reg::kCurrentAddressHighRead),
                                     ReadGf1Word(gf1_chip::reg::kCurrentAddressLowRead));
  EXPECT_EQ(position, 2000u - 32);
}

TEST_F(OnTheCard, ARampFrom04hToDEhTakesAbout1_3MsAndAntiClickWaitsForIt) {
  shared_ds.AntiClick = 1;
  pc::InterruptsOff off;
  SelectVoice(0);
  RampVolume(0x0400);
  EXPECT_EQ(ReadGf1Word(gf1_chip::reg::kCurrentVolumeRead) >> 8, 0x04);
  const Nanoseconds start = tm_->now();
  RampVolume(0xDEFF);
  const Nanoseconds waited = tm_->now() - start;
  EXPECT_GT(waited, 1100 * 1000);
  EXPECT_LT(waited, 1500 * 1000);
  EXPECT_EQ(ReadGf1Word(gf1_chip::reg::kCurrentVolumeRead) >> 8, 0xDE);

  shared_ds.AntiClick = 0;
  const Nanoseconds quick = tm_->now();
  RampVolume(0x0400);
  EXPECT_LT(tm_->now() - quick, 20 * 1000);  // started, not waited for
}

TEST_F(OnTheCard, ResetCardSilencesAPlayingVoice) {
  PutSample(Sine(64, 100), false);
  StartPlayTimer();
  StartChannel0(2400);
  Idle(50 * kMillisecond);
  EXPECT_GT(PeakLeft(FrameAt(10 * kMillisecond), sink_.frames()), 1000);
  ResetCard();
  sink_.Clear();
  Idle(100 * kMillisecond);
  EXPECT_EQ(PeakLeft(0, sink_.frames()), 0);
}

TEST_F(OnTheCard, ABuiltSongPlaysItsRowsAudibly) {
  ModuleBuilder b;
  b.samples = {Looped(Sine(64, 100), 0, 6400)};
  b.tempo_list[0] = 2;
  for (int row = 0; row < 64; row += 8) b.patterns[0].at(row, row / 8) = Note(25, 0, 15);
  ASSERT_TRUE(WriteAndLoad(tm_, b.Build()));
  StartPlayTimer();
  shared_ds.PlayerHalted = 0;
  int rows = 0;
  const platform::Subscription row_steps =
      host::ListenToRowSteps(tm_.machine(), [&](Nanoseconds, const RowStep&) { ++rows; });
  Idle(1000 * kMillisecond);
  EXPECT_NEAR(rows, 1000 / 59.52, 1.5);
  EXPECT_GT(PeakLeft(0, sink_.frames()), 1000);
}

// What a song played with AntiClick on leaves behind: every port access, the audio, the rows.
struct PlayedSong {
  std::vector<platform::PortAccess> trace;
  std::vector<int16_t> samples;
  std::vector<Nanoseconds> row_steps;
};

PlayedSong PlayWithAntiClick(const std::vector<uint8_t>& file, bool pass_quiet_rounds) {
  platform::MachineConfig config;
  config.pass_quiet_rounds = pass_quiet_rounds;
  TestMachine tm(config);
  gf1::Gf1Card card(tm->bus(), tm->scheduler(), tm->pic(), gf1::Gf1Config{0x220, 1024});
  gf1::MemorySink sink;
  card.SetSink(&sink);
  FillGusPorts(0x220);
  MeasureCardMemory();
  shared_ds.CardIrq = kCardIrq;
  shared_ds.PlayerHalted = 1;
  shared_ds.AntiClick = 1;
  pc::SetVector(kCardVector, PlayTimerHandler);
  ResetCard();
  EXPECT_TRUE(WriteAndLoad(tm, file));
  PlayedSong played;
  const platform::Subscription row_steps = host::ListenToRowSteps(
      tm.machine(), [&](Nanoseconds now, const RowStep&) { played.row_steps.push_back(now); });
  const auto& trace = tm.Record();
  StartPlayTimer();
  shared_ds.PlayerHalted = 0;
  const Nanoseconds end = tm->now() + 1000 * kMillisecond;
  while (tm->now() < end) {
    tm->scheduler().RunUntil(std::min(tm->scheduler().NextDue(), end));
    tm->BusPoint(0);
  }
  card.RenderUpTo(tm->now());
  played.trace = trace;
  played.samples = sink.samples();
  return played;
}

// Every row starts notes on all eight channels or changes their volumes, so the play-timer
// handler spends most of its time waiting for ramps.
TEST(AntiClickWaits, PassingOverQuietPollsChangesNoAccessSampleOrRowStep) {
  ModuleBuilder b;
  b.samples = {Looped(Sine(64, 100), 0, 6400), OneShot(Sine(48, 20))};
  b.tempo_list[0] = 1;
  for (int row = 0; row < 64; ++row) {
    for (int channel = 0; channel < 8; ++channel) {
      const auto volume = static_cast<uint8_t>((row * 3 + channel * 5) % 16);
      b.patterns[0].at(row, channel) =
          row % 3 == 2 ? VolumeOnly(volume)
                       : Note(static_cast<uint8_t>(20 + (row + channel) % 24),
                              static_cast<uint8_t>((row + channel) % 2), volume);
    }
  }
  const std::vector<uint8_t> file = b.Build();
  const PlayedSong every_round = PlayWithAntiClick(file, false);
  const PlayedSong passed_over = PlayWithAntiClick(file, true);
  EXPECT_GT(every_round.row_steps.size(), 10u);
  EXPECT_EQ(passed_over.row_steps, every_round.row_steps);
  EXPECT_EQ(passed_over.samples, every_round.samples);
  EXPECT_EQ(passed_over.trace.size(), every_round.trace.size());
  EXPECT_TRUE(passed_over.trace == every_round.trace);
}

// Bytes a header promises: the header, its sample records and its patterns.
uint32_t PromisedBytes(const std::vector<uint8_t>& file) {
  if (file.size() < 497) return 497;
  return 497 + 25u * file[110] + 1536u * file[111];
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(OnTheCard, EveryCorpusFilePlaysAMinuteOrIsRefusedForBeingShort) {
  const auto files = test_support::CorpusFiles();
  if (files.empty()) GTEST_SKIP() << test_support::NoCorpus();
  shared_ds.AntiClick = 1;
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    const std::vector<uint8_t> file = ReadFile(path);
    shared_ds.PlayerHalted = 1;
    if (shared_ds.SongLoaded) {
      shared_ds.SongLoaded = 0;
      FreePatterns();
      ResetCard();
    }
    const bool loaded = WriteAndLoad(tm_, file);
    EXPECT_EQ(loaded, file.size() >= PromisedBytes(file));
    if (!loaded) continue;
    shared_ds.SongLoaded = 1;
    StartPlayTimer();
    shared_ds.PlayerHalted = 0;
    int rows = 0;
    const platform::Subscription row_steps =
        host::ListenToRowSteps(tm_.machine(), [&](Nanoseconds, const RowStep& step) {
          ++rows;
          EXPECT_LE(step.order, playback_ds.PlayState.LastOrder);
        });
    int peak = 0;
    for (int second = 0; second < 60; ++second) {
      sink_.Clear();  // a second at a time keeps the memory flat
      Idle(1000 * kMillisecond);
      for (const int16_t s : sink_.samples()) peak = std::max(peak, std::abs(int{s}));
    }
    EXPECT_GT(rows, 60);
    EXPECT_GT(peak, 500);
  }
}

// The first 20 seconds of each corpus song, with AntiClick's ramps, against hashes of the
// samples recorded from the reference mixer. A file not in the table fails with its hash. The
// songs play one after another on one machine: each starts where the songs before it left the
// clock, so a change to one song's load or timing moves the hashes of the songs after it.
class CorpusGolden : public OnTheCard, public ::testing::WithParamInterface<bool> {};

TEST_P(CorpusGolden, EveryCorpusSongRendersTheRecordedSamples) {
  const auto files = test_support::CorpusFiles();
  if (files.empty()) GTEST_SKIP() << test_support::NoCorpus();
  const std::map<std::string, std::array<uint64_t, 2>> recorded = {
      {"crystals.669", {0x55ff5b8759ab3b35, 0x2793cf80a23e31d6}},
      {"play_669_low_freq.669", {0x6be779134bae8289, 0x3fb245e9c21e709b}},
      {"remix-1.2.669", {0xd0ec36207a839c66, 0x881b583230febf57}},
      {"sonic_boom.669", {0xf90570fd5ffac899, 0xc5e18c73f8d0fb8b}},
  };
  const bool anti_click = GetParam();
  for (const auto& path : files) {
    const std::string name = path.filename().string();
    SCOPED_TRACE(name);
    shared_ds.AntiClick = anti_click ? 1 : 0;
    if (!WriteAndLoad(tm_, ReadFile(path))) continue;
    shared_ds.SongLoaded = 1;
    StartPlayTimer();
    shared_ds.PlayerHalted = 0;
    test_support::SampleHash hash;
    for (int second = 0; second < 20; ++second) {
      sink_.Clear();
      Idle(1000 * kMillisecond);
      hash.Add(sink_.samples());
    }
    const auto it = recorded.find(name);
    EXPECT_TRUE(it != recorded.end() && it->second[anti_click] == hash.value())
        << std::hex << std::showbase << hash.value();
    shared_ds.PlayerHalted = 1;
    shared_ds.SongLoaded = 0;
    FreePatterns();
    ResetCard();
  }
}

INSTANTIATE_TEST_SUITE_P(AntiClick, CorpusGolden, ::testing::Bool());

}  // namespace
