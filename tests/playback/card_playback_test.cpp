// The driver and the sequencer on the emulated card: the play clock, pitch, one-shot ends,
// ramp timing, silence after a reset, and every file of the shared corpus played for a minute.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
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
#include "support/heard_audio.h"
#include "support/sample_hash.h"
#include "support/test_machine.h"

namespace {

using namespace playback_test;
using platform::Nanoseconds;
using test_support::TestMachine;

constexpr uint8_t kCardIrq = 5;
// IRQ 0 to 7 arrive at vectors from 08h on, so IRQ 5 is 08h + 5 = 0Dh; the two constants must
// change together.
constexpr uint8_t kCardVector = 0x0D;
constexpr Nanoseconds kMillisecond = 1'000'000;

// Machine times at which the play-timer interrupt was taken. The handler notes the time first and
// then hands over to the player's own handler, so the ticks are counted without replacing the
// player's work.
std::vector<Nanoseconds> g_play_ticks;
void CountingPlayTimerHandler() {
  g_play_ticks.push_back(platform::BoundMachine().now());
  PlayTimerHandler();
}

// A sine of the given period in unsigned 8-bit samples.
std::vector<uint8_t> Sine(int period, int periods) {
  // Values swing by 100 around the midpoint 128, from 28 to 228, and so stay within a byte.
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
    // Halted, the player starts no song by itself; tests that play one clear this after loading.
    // ResetCard comes last, when the ports, the memory size and the interrupt vector are in place.
    shared_ds.PlayerHalted = 1;
    g_play_ticks.clear();
    pc::SetVector(kCardVector, CountingPlayTimerHandler);
    ResetCard();
  }

  // The foreground idles for `duration` of machine time while interrupts come.
  void Idle(Nanoseconds duration) {
    // Each round jumps to the next event, but not past the end, and the bus point then delivers
    // the interrupts it raised. Without the bus point the handlers would not run. The final
    // RenderUpTo brings the sink level with the clock, since tests count its frames.
    const Nanoseconds end = tm_->now() + duration;
    while (tm_->now() < end) {
      tm_->scheduler().RunUntil(std::min(tm_->scheduler().NextDue(), end));
      tm_->BusPoint(0);
    }
    card_.RenderUpTo(tm_->now());
  }

  size_t FrameAt(Nanoseconds since_clear) const {
    // Turns time since the sink was cleared into a frame index, rounded down: at 44100 Hz, 50 ms
    // is frame 2205. It fits only if the sink was cleared when that time began.
    return static_cast<size_t>(since_clear * sink_.rate_hz() / 1'000'000'000);
  }

  int PeakLeft(size_t from, size_t to) const {
    int peak = 0;
    // The range excludes its end and is clipped to the frames there are; an empty range gives 0,
    // so a check for silence also needs frames to look at.
    for (size_t f = from; f < std::min(to, sink_.frames()); ++f) {
      peak = std::max(peak, std::abs(int{sink_.left(f)}));
    }
    return peak;
  }

  // Starts channel 0 on `sample` at `frequency` and full volume.
  void StartChannel0(uint16_t frequency, uint8_t sample = 0) {
    shared_ds.CurrentChannel = 0;
    ChannelStateRecord& ch = shared_ds.ChannelState[0];
    ch.Frequency = frequency;
    ch.PitchAdjust = 0;
    ch.Sample = sample;
    ch.Volume = 0xDEFF;
    pc::InterruptsOff off;
    StartNote();
  }

  void PutSample(const std::vector<uint8_t>& bytes, bool one_shot) {
    const pc::FarPtr buffer{0x3000, 0};
    std::copy(bytes.begin(), bytes.end(), pc::Bytes(buffer));
    UploadSampleBlock(buffer, static_cast<uint16_t>(bytes.size()), 0);
    const auto n = static_cast<uint32_t>(bytes.size());
    shared_ds.SampleInfo[0] = {{}, 0, 0, n, static_cast<uint8_t>(one_shot ? 1 : 0)};
  }

  // The order of these members matters: the card is built on the machine's bus, scheduler and
  // interrupt controller and writes to the sink, so it is created last and destroyed first.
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
  // Pairs of installed KiB and measured bytes. In the second, 300 KiB holds only one whole 256 KiB
  // bank, so 40000h is expected.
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
    // Plants a non-zero byte in the last place to be measured, so the zero read back below proves
    // that measuring wrote the silence there. The address is split into its low 16 bits and the
    // bits above: 3FFFFh becomes FFFFh and 3.
    DramPoke(static_cast<uint16_t>(measured - 1), static_cast<uint8_t>((measured - 1) >> 16), 0x77);
    MeasureCardMemory();
    EXPECT_EQ(card_ds.CardMemorySize, measured);
    EXPECT_EQ(SilentAddress(), measured - 1);
    EXPECT_EQ(
        DramPeek(static_cast<uint16_t>(measured - 1), static_cast<uint8_t>((measured - 1) >> 16)),
        0x00);
    // The byte DetectCard left at address 0 is still there, so measuring has put back or spared
    // it.
    EXPECT_EQ(DramPeek(0, 0), 0xAA);
  }
}

TEST_F(OnTheCard, PlayTimerTicksEvery9_92MsUntilTheNextReset) {
  StartPlayTimer();
  Idle(1000 * kMillisecond);
  // One second holds 1000 / 9.92 = 100.8 periods, so 100 or 101 ticks, depending on when the first
  // one falls.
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
  // Skips the first 50 ms, in which the note is still starting. After that the sine is steady and
  // crosses zero upwards once a period.
  for (size_t f = FrameAt(50 * kMillisecond); f + 1 < sink_.frames(); ++f) {
    if (sink_.left(f) < 0 && sink_.left(f + 1) >= 0) crossings.push_back(static_cast<double>(f));
  }
  // Needed before front and back are used and before the division by size - 1. About 60 crossings
  // are expected: 8613 / 64 is 134.6 periods a second, over 450 ms.
  ASSERT_GT(crossings.size(), 20u);
  // The distance from the first crossing to the last is averaged over all periods between them,
  // about 328 frames each, so the error of placing a crossing on a whole frame almost vanishes.
  const double frames_per_period = (crossings.back() - crossings.front()) / (crossings.size() - 1);
  const double sample_rate = sink_.rate_hz() * kPeriod / frames_per_period;
  EXPECT_NEAR(sample_rate, 44100.0 * 200 / 1024, 40.0);  // 8613 Hz
}

TEST_F(OnTheCard, AOneShotVoiceStopsAtItsEnd) {
  PutSample(std::vector<uint8_t>(2000, 0xC0), true);
  StartPlayTimer();
  StartChannel0(2400);
  Idle(300 * kMillisecond);  // 2000 bytes at 200/1024 a frame: 232 ms
  pc::InterruptsOff off;
  SelectVoice(0);
  EXPECT_EQ(ReadGf1Byte(0x80) & 0x01, 0x01);
  const uint32_t position =
      gf1_chip::CardAddressFromVoice(ReadGf1Word(gf1_chip::reg::kCurrentAddressHighRead),
                                     ReadGf1Word(gf1_chip::reg::kCurrentAddressLowRead));
  EXPECT_EQ(position, 2000u);
}

TEST_F(OnTheCard, ARampFrom04hToDEhTakesAbout1_3MsAndAntiClickWaitsForIt) {
  shared_ds.AntiClick = 1;
  pc::InterruptsOff off;
  SelectVoice(0);
  // Brings the volume to a known start. With AntiClick on the call returns when the ramp is done,
  // so the next ramp is timed over its full length. Machine time passes although interrupts are
  // off, because port accesses advance the clock.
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
  // Shows that the voice was audible before the reset; otherwise the silence checked below would
  // prove nothing.
  EXPECT_GT(PeakLeft(FrameAt(10 * kMillisecond), sink_.frames()), 1000);
  ResetCard();
  // Drops what was played before the reset, so that only frames rendered after it are checked, and
  // they must be exactly zero.
  sink_.Clear();
  Idle(100 * kMillisecond);
  EXPECT_EQ(PeakLeft(0, sink_.frames()), 0);
}

TEST_F(OnTheCard, ABuiltSongPlaysItsRowsAudibly) {
  ModuleBuilder b;
  b.samples = {Looped(Sine(64, 100), 0, 6400)};
  b.tempo_list[0] = 2;
  // One note every eight rows, each on the next channel: row 0 on channel 0, row 8 on channel 1,
  // up to row 56 on channel 7.
  for (int row = 0; row < 64; row += 8) b.patterns[0].at(row, row / 8) = Note(25, 0, 15);
  ASSERT_TRUE(WriteAndLoad(tm_, b.Build()));
  StartPlayTimer();
  shared_ds.PlayerHalted = 0;
  int rows = 0;
  const platform::Subscription row_steps =
      host::ListenToRowSteps(tm_.machine(), [&](Nanoseconds, const RowStep&) { ++rows; });
  Idle(1000 * kMillisecond);
  // A row lasts 59.52 ms here, six play ticks of 9.92 ms, so a second has 16.8 rows; 16 to 18
  // pass.
  EXPECT_NEAR(rows, 1000 / 59.52, 1.5);
  EXPECT_GT(PeakLeft(0, sink_.frames()), 1000);
}

// What a song played with AntiClick on leaves behind: every port access, the audio, the rows.
struct PlayedSong {
  std::vector<platform::PortAccess> trace;
  std::vector<int16_t> samples;
  std::vector<Nanoseconds> row_steps;
};

// Plays one second of the file on a fresh machine and card, so two calls start from the same clock
// and differ only in pass_quiet_rounds. The shared player fields are set again too, because they
// outlive the machine.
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
  // Recording starts after the load, so the trace holds only the accesses of playing.
  const auto& trace = tm.Record();
  StartPlayTimer();
  shared_ds.PlayerHalted = 0;
  const Nanoseconds end = tm->now() + 1000 * kMillisecond;
  while (tm->now() < end) {
    tm->scheduler().RunUntil(std::min(tm->scheduler().NextDue(), end));
    tm->BusPoint(0);
  }
  card.RenderUpTo(tm->now());
  // Copied while the machine is still there, as trace is only a reference to its record.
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
      // Volumes stay within 0 to 15 and differ between neighbouring channels and rows: row 5,
      // channel 2 gives (15 + 10) % 16 = 9, and as 5 % 3 is 2, that cell changes the volume only.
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
  // Guards against two runs that agree only because neither played anything.
  EXPECT_GT(every_round.row_steps.size(), 10u);
  EXPECT_EQ(passed_over.row_steps, every_round.row_steps);
  EXPECT_EQ(passed_over.samples, every_round.samples);
  EXPECT_EQ(passed_over.trace.size(), every_round.trace.size());
  // Compared as a plain truth value, so a difference does not print the whole trace.
  EXPECT_TRUE(passed_over.trace == every_round.trace);
}

// Bytes a header promises: the header, its sample records and its patterns.
uint32_t PromisedBytes(const std::vector<uint8_t>& file) {
  // Too short for a header: the header's own size is returned, which such a file cannot reach, and
  // the counts at 110 and 111 are not read. With 3 samples and 2 patterns the sum below is 497 +
  // 75 + 3072 = 3644.
  if (file.size() < 497) return 497;
  return 497 + 25u * file[110] + 1536u * file[111];
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  // A file that cannot be opened yields an empty vector, which then counts as too short.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A sample as a 669 file holds it: its bytes and its loop (loop end 000FFFFFh: none).
struct FileSample {
  std::vector<uint8_t> bytes;
  uint32_t loop_start = 0;
  uint32_t loop_end = 0;
  bool one_shot() const { return loop_end == 0x000FFFFF; }
};

std::vector<FileSample> SamplesOf(const std::vector<uint8_t>& file) {
  std::vector<FileSample> samples;
  size_t at = 497 + 25u * file[110] + 1536u * file[111];
  for (int i = 0; i < file[110]; ++i) {
    uint32_t record[3];  // length, loop start, loop end
    std::memcpy(record, &file[497 + 25 * i + 13], sizeof record);
    const size_t end = std::min(file.size(), at + record[0]);
    samples.push_back({{file.begin() + static_cast<std::ptrdiff_t>(at),
                        file.begin() + static_cast<std::ptrdiff_t>(end)},
                       record[1],
                       record[2]});
    at = end;
  }
  return samples;
}

// Every sample of a real song, loaded by the loader, played at one byte a frame: from the
// voice's start, frame f sounds the sample's byte f (a loop's bytes from its start again at its
// end) times one gain, and a one-shot rests on silence after its last byte.
TEST_F(OnTheCard, EverySampleOfARealSongPlaysItsOwnBytes) {
  const std::filesystem::path path = test_support::CorpusFolder() / "sonic_boom.669";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << test_support::NoCorpus();
  const std::vector<uint8_t> file = ReadFile(path);
  ASSERT_TRUE(WriteAndLoad(tm_, file));
  StartPlayTimer();  // the line output on
  const std::vector<FileSample> samples = SamplesOf(file);
  constexpr uint16_t kOneByteAFrame = 1024 * 12;
  constexpr size_t kRamped = 100;  // frames: the volume has reached the channel's by then
  int loops = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    SCOPED_TRACE(i);
    const FileSample& sample = samples[i];
    const uint32_t loop_length = sample.loop_end - sample.loop_start;
    loops += sample.one_shot() ? 0 : 1;
    const size_t heard =
        sample.one_shot() ? sample.bytes.size() + 200 : sample.loop_start + 3 * loop_length;
    sink_.Clear();
    StartChannel0(kOneByteAFrame, static_cast<uint8_t>(i));
    Idle(static_cast<Nanoseconds>(heard + 1) * 1'000'000'000 / sink_.rate_hz());
    ASSERT_GE(sink_.frames(), heard);
    // The byte that frame f sounds when the voice started at frame `started`.
    const auto byte_at = [&](size_t f, size_t started) -> double {
      size_t k = f - started;
      if (!sample.one_shot() && k >= sample.loop_end) {
        k = sample.loop_start + (k - sample.loop_start) % loop_length;
      }
      return k < sample.bytes.size() ? static_cast<int8_t>(sample.bytes[k] ^ 0x80) : 0;
    };
    // The note's register writes take a frame or two after the sink was cleared.
    double closest = 1e9, gain_there = 0;
    for (size_t started = 0; started < 4; ++started) {
      double cross = 0, square = 0;
      for (size_t f = kRamped; f < heard; ++f) {
        cross += sink_.left(f) * byte_at(f, started);
        square += byte_at(f, started) * byte_at(f, started);
      }
      ASSERT_GT(square, 0);
      const double gain = cross / square;
      double off = 0;
      for (size_t f = kRamped; f < heard; ++f) {
        off = std::max(off, std::abs(sink_.left(f) - gain * byte_at(f, started)));
      }
      if (off < closest) {
        closest = off;
        gain_there = gain;
      }
    }
    EXPECT_GT(gain_there, 20) << "it sounds";
    EXPECT_LE(closest, 1.0) << "frames off their bytes";
  }
  EXPECT_EQ(loops, 3);
}

TEST_F(OnTheCard, EveryCorpusFilePlaysAMinuteOrIsRefusedForBeingShort) {
  const auto files = test_support::CorpusFiles();
  if (files.empty()) GTEST_SKIP() << test_support::NoCorpus();
  shared_ds.AntiClick = 1;
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    const std::vector<uint8_t> file = ReadFile(path);
    // The player is halted before the last song's patterns are freed, so its interrupt handler
    // does not go on reading them. After a refused file SongLoaded is still 0 and nothing is freed
    // twice.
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
    // Lives for one pass of the loop, so the next file's rows are not counted here as well.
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

// The first 20 seconds of each corpus song, with AntiClick's ramps on and off, against hashes
// of the card's samples as this player gave them when they were recorded: our own output, kept
// so that any change to the sound shows (regenerated on purpose when the sound is meant to
// change). Each song plays on a machine of its own, so it stands alone. A file that loads but is
// not in the table fails with its hash; a mismatch leaves the 20 seconds as a WAV file beside
// the test, to listen to.
struct GoldenSong {
  std::filesystem::path file;  // empty: no corpus
  bool anti_click = false;
};

std::vector<GoldenSong> GoldenSongs() {
  std::vector<GoldenSong> songs;
  for (const auto& file : test_support::CorpusFiles()) {
    for (const bool anti_click : {true, false}) songs.push_back({file, anti_click});
  }
  if (songs.empty()) songs.push_back({});
  return songs;
}

void PrintTo(const GoldenSong& song, std::ostream* out) {
  *out << song.file.filename().string() << ", AntiClick " << (song.anti_click ? "on" : "off");
}

// "crystals_669_AntiClickOn": letters and digits of the file name, and the switch.
std::string GoldenSongName(const ::testing::TestParamInfo<GoldenSong>& info) {
  std::string name = info.param.file.filename().string();
  for (char& c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
  }
  return (name.empty() ? "NoCorpus" : name) +
         (info.param.anti_click ? "_AntiClickOn" : "_AntiClickOff");
}

class CorpusGolden : public OnTheCard, public ::testing::WithParamInterface<GoldenSong> {};

TEST_P(CorpusGolden, TheSongRendersTheRecordedSamples) {
  const GoldenSong& song = GetParam();
  if (song.file.empty()) GTEST_SKIP() << test_support::NoCorpus();
  const std::map<std::string, std::array<uint64_t, 2>> recorded = {
      {"crystals.669", {0xaa7e6b530c74f2c7, 0x63b8580fe8635a83}},
      {"play_669_low_freq.669", {0x95c27cb5b4a2d756, 0xeb308fce9eabc586}},
      {"remix-1.2.669", {0x8a30f114a60cf7f8, 0x6075319f6644f695}},
      {"sonic_boom.669", {0x8ee60e872332b734, 0xee28fc8bbd24c76a}},
  };
  const std::string name = song.file.filename().string();
  shared_ds.AntiClick = song.anti_click ? 1 : 0;
  if (!WriteAndLoad(tm_, ReadFile(song.file))) {
    EXPECT_FALSE(recorded.contains(name)) << "the recorded song no longer loads";
    return;
  }
  shared_ds.SongLoaded = 1;
  StartPlayTimer();
  shared_ds.PlayerHalted = 0;
  test_support::SampleHash hash;
  std::vector<int16_t> heard;
  for (int second = 0; second < 20; ++second) {
    sink_.Clear();
    Idle(1000 * kMillisecond);
    hash.Add(sink_.samples());
    heard.insert(heard.end(), sink_.samples().begin(), sink_.samples().end());
  }
  const auto it = recorded.find(name);
  if (it == recorded.end() || it->second[song.anti_click] != hash.value()) {
    ADD_FAILURE() << name << " gives " << std::hex << std::showbase << hash.value() << "; "
                  << test_support::WriteHeardAudio("CorpusGolden-" + GoldenSongName({song, 0}),
                                                   heard, sink_.rate_hz());
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusGolden, ::testing::ValuesIn(GoldenSongs()), GoldenSongName);

}  // namespace
