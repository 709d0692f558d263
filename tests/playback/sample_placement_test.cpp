// Where samples go in card memory and what their voices play, on the emulated card: short
// samples and loops sound and stay inside their sample, a song sounds the same whatever was
// loaded before it, and samples beyond the installed memory stay out without harming the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "card/card_memory.h"
#include "card/register_access.h"
#include "gf1/memory_sink.h"
#include "host/menus/row_steps.h"
#include "module_builder.h"
#include "platform/machine_time.h"
#include "playback/playback_tables.h"
#include "shared/shared_data.h"
#include "support/playback_rig.h"

namespace {

using namespace playback_test;
using platform::Nanoseconds;
using test_support::PlaybackRig;

constexpr Nanoseconds kMillisecond = 1'000'000;
constexpr uint8_t kLowestNote = 1;  // Frequency 600: about 2.15 sample bytes a millisecond

// Full-scale square wave bytes: every byte differs from the next, so any stretch that plays
// shows.
std::vector<uint8_t> Square(uint32_t n) {
  std::vector<uint8_t> bytes(n);
  for (uint32_t k = 0; k < n; ++k) bytes[k] = k % 2 == 0 ? 0x10 : 0xF0;
  return bytes;
}

uint32_t VoicePosition(uint8_t voice) {
  pc::InterruptsOff off;
  SelectVoice(voice);
  return gf1_chip::CardAddressFromVoice(ReadGf1Word(gf1_chip::reg::kCurrentAddressHighRead),
                                        ReadGf1Word(gf1_chip::reg::kCurrentAddressLowRead));
}

// Largest minus smallest left sample over frames [from, to).
int Swing(const gf1::MemorySink& sink, size_t from, size_t to) {
  if (from >= std::min(to, sink.frames())) return 0;
  int low = sink.left(from), high = low;
  for (size_t f = from; f < std::min(to, sink.frames()); ++f) {
    low = std::min<int>(low, sink.left(f));
    high = std::max<int>(high, sink.left(f));
  }
  return high - low;
}

// One sample after a 1000-byte neighbour, so it sits at card address 1001; channel 0 plays it
// at row 0, again every 64 rows of the tempo.
ModuleBuilder SongOf(const SampleSpec& sample, uint8_t note = kLowestNote, uint8_t tempo = 0) {
  ModuleBuilder b;
  b.samples = {OneShot(std::vector<uint8_t>(1000, 0xC0)), sample};
  b.patterns[0].at(0, 0) = Note(note, 1, 15);
  b.tempo_list[0] = tempo;
  return b;
}

// The song on a machine of its own, with AntiClick off, up to the first row step: the note of
// row 0 starts at the sink's last frame.
struct NotePlayed {
  explicit NotePlayed(const ModuleBuilder& song) {
    shared_ds.AntiClick = 0;
    rig.card().SetSink(&sink);
    loaded = rig.LoadSong(song.Build());
    bool started = false;
    const platform::Subscription row_steps =
        host::ListenToRowSteps(rig.machine(), [&](Nanoseconds, const RowStep&) { started = true; });
    while (loaded && !started) rig.Idle(kMillisecond);
    note = sink.frames();
  }
  PlaybackRig rig;
  gf1::MemorySink sink;
  bool loaded = false;
  size_t note = 0;
};

// A loop of n bytes from byte 100 of a 200-byte sample; a one-shot of n bytes.
SampleSpec LoopOf(uint32_t n) {
  return Looped(Square(200), 100, 100 + n);
}

TEST(SamplePlacement, ShortSamplesAndLoopsSoundInsideTheirOwnBytes) {
  struct Case {
    const char* name;
    SampleSpec sample;
  };
  const Case cases[] = {
      {"loop of 2", LoopOf(2)},
      {"loop of 32", LoopOf(32)},
      {"loop of 63", LoopOf(63)},
      {"loop of 64", LoopOf(64)},
      {"loop of 65", LoopOf(65)},
      {"one-shot of 0", OneShot({})},
      {"one-shot of 16", OneShot(Square(16))},
      {"one-shot of 31", OneShot(Square(31))},
      {"one-shot of 32", OneShot(Square(32))},
      {"one-shot of 64", OneShot(Square(64))},
      {"one-shot of 65", OneShot(Square(65))},
  };
  constexpr uint32_t a = 1001;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NotePlayed played(SongOf(c.sample));
    ASSERT_TRUE(played.loaded);
    const SampleInfoRecord& s = shared_ds.SampleInfo[1];
    const bool one_shot = c.sample.loop_end == 0x000FFFFF;
    const bool silent = c.sample.data.empty();
    if (silent) {
      EXPECT_EQ(s.Start, SilentAddress());
      EXPECT_EQ(s.LoopStart, SilentAddress());
      EXPECT_EQ(s.End, SilentAddress());
    } else {
      EXPECT_EQ(s.Start, a);
      EXPECT_EQ(s.LoopStart, a + c.sample.loop_start);
      EXPECT_EQ(s.End,
                a + (one_shot ? static_cast<uint32_t>(c.sample.data.size()) : c.sample.loop_end));
    }

    for (int i = 0; i < 600; ++i) {  // 150 ms
      played.rig.Idle(kMillisecond / 4);
      const uint32_t position = VoicePosition(0);
      ASSERT_GE(position, s.Start) << i;
      ASSERT_LE(position, s.End) << i;
    }
    const gf1::MemorySink& sink = played.sink;
    const size_t note = played.note;
    const int start = Swing(sink, note, note + sink.rate_hz() / 20);          // the first 50 ms
    const int late = Swing(sink, note + sink.rate_hz() / 10, sink.frames());  // from 100 ms on
    if (silent) {
      EXPECT_EQ(Swing(sink, 0, sink.frames()), 0);
    } else {
      EXPECT_GT(start, 1000) << "it sounds";
      if (one_shot) {
        EXPECT_EQ(late, 0) << "it has ended";
      } else {
        EXPECT_GT(late, 1000) << "the loop goes on";
      }
    }
  }
}

// A sine of one period over n unsigned 8-bit bytes.
std::vector<uint8_t> SineCycle(uint32_t n) {
  std::vector<uint8_t> bytes(n);
  for (uint32_t k = 0; k < n; ++k) {
    bytes[k] =
        static_cast<uint8_t>(128 + std::lround(100 * std::sin(2 * std::numbers::pi * k / n)));
  }
  return bytes;
}

// Pitch of the left output over frames [from, to), from its first and last rising zero
// crossings (placed between frames by straight lines), in cycles a frame.
double CyclesPerFrame(const gf1::MemorySink& sink, size_t from, size_t to) {
  std::vector<double> rising;
  for (size_t f = from; f + 1 < std::min(to, sink.frames()); ++f) {
    const double x0 = sink.left(f), x1 = sink.left(f + 1);
    if (x0 < 0 && x1 >= 0) rising.push_back(static_cast<double>(f) + x0 / (x0 - x1));
  }
  if (rising.size() < 10) return 0;
  return static_cast<double>(rising.size() - 1) / (rising.back() - rising.front());
}

// A single-cycle wave looped after 16 bytes of silence, on notes whose frequency control
// (note table value / 12) plays it at 15 Hz to 270 Hz, at the slowest tempo (the note starts
// again after 30 s): the loop is the wave's own bytes at every length, so its pitch is the
// frequency control's rate over the loop length. A loop of one byte holds its level.
TEST(SamplePlacement, LoopedWavesPlayAtThePitchTheirLoopLengthGives) {
  constexpr uint8_t kSlowestTempo = 15;
  struct Case {
    uint32_t bytes;
    uint8_t note;
  };
  const Case cases[] = {{1, 25},   {32, 25},  {64, 25},   {65, 25},  {80, 25},
                        {128, 37}, {256, 49}, {1024, 59}, {4096, 59}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::vector<uint8_t> bytes(16, 0x80);
    const std::vector<uint8_t> wave =
        c.bytes == 1 ? std::vector<uint8_t>{0xC0} : SineCycle(c.bytes);
    bytes.insert(bytes.end(), wave.begin(), wave.end());
    NotePlayed played(SongOf(Looped(bytes, 16, 16 + c.bytes), c.note, kSlowestTempo));
    ASSERT_TRUE(played.loaded);
    const Nanoseconds listen = c.bytes >= 1024 ? 2100 * kMillisecond : 1100 * kMillisecond;
    played.rig.Idle(listen);
    const gf1::MemorySink& sink = played.sink;
    const size_t from = played.note + sink.rate_hz() / 10;
    const size_t to = sink.frames();
    if (c.bytes == 1) {
      EXPECT_EQ(Swing(sink, from, to), 0);
      EXPECT_GT(std::abs(int{sink.left(from)}), 1000);
      continue;
    }
    const uint16_t fc = NoteFrequencies[c.note] / 12;  // the driver rounds down
    const double expected = fc / 1024.0 / c.bytes;
    const double heard = CyclesPerFrame(sink, from, to);
    ASSERT_GT(heard, 0) << "no tone";
    EXPECT_NEAR(1200 * std::log2(heard / expected), 0, 5) << "cents from the note table";
  }
}

// One-shots of 0 to 300 bytes of one level at 50/1024 of a byte a frame: each byte lasts 20.48
// frames, and the note sounds from its first byte until the voice comes to rest on the silent
// byte behind its last.
TEST(SamplePlacement, EveryOneShotSoundsAllOfItsBytes) {
  constexpr uint32_t kFc = NoteFrequencies[kLowestNote] / 12;
  for (uint32_t n = 0; n <= 300; ++n) {
    SCOPED_TRACE(n);
    NotePlayed played(SongOf(OneShot(std::vector<uint8_t>(n, 0xC0))));
    ASSERT_TRUE(played.loaded);
    const auto frames = static_cast<int64_t>((n * 1024 + kFc - 1) / kFc);
    played.rig.Idle(static_cast<Nanoseconds>(frames + 200) * 1'000'000'000 / played.sink.rate_hz());
    const gf1::MemorySink& sink = played.sink;
    int64_t first = -1, last = -1;
    for (size_t f = played.note; f < sink.frames(); ++f) {
      if (sink.left(f) == 0) continue;
      if (first < 0) first = static_cast<int64_t>(f);
      last = static_cast<int64_t>(f);
    }
    if (n == 0) {
      EXPECT_EQ(first, -1) << "silent";
      continue;
    }
    ASSERT_GE(first, 0) << "silent";
    // Within a few frames of the voice's start (the ramp up) and end: no byte is missing.
    EXPECT_LE(first - static_cast<int64_t>(played.note), 8);
    EXPECT_NEAR(static_cast<double>(last + 1 - static_cast<int64_t>(played.note)),
                static_cast<double>(frames), 4.0);
  }
}

// Song Y after nothing and after song X: the same audio, sample for sample. X fills card
// memory, names 30 samples and leaves its channels' frequencies set; Y has a sample shorter than
// its margins, a short loop, a slot naming a sample it does not have and a first note that
// slides (tone portamento) from the channel's frequency.
TEST(SamplePlacement, ASongSoundsTheSameWhateverWasLoadedBeforeIt) {
  ModuleBuilder x;
  for (int i = 0; i < 30; ++i) x.samples.push_back(Looped(SampleBytes(20000, 40 + i), 0, 19000));
  for (int row = 0; row < 64; ++row) {
    for (int c = 0; c < 8; ++c) {
      x.patterns[0].at(row, c) = Note(static_cast<uint8_t>(40 + c), (row + c) % 30, 15);
    }
  }
  ModuleBuilder y;
  y.samples = {OneShot(Square(20)), Looped(Square(300), 200, 210)};
  y.tempo_list[0] = 1;
  for (int row = 0; row < 64; row += 8) {
    y.patterns[0].at(row, 0) = Note(13, 0, 15);
    y.patterns[0].at(row, 1) = Note(20, 1, 12);
    y.patterns[0].at(row, 2) = Note(25, 5, 15);  // sample 5: the song has two
  }
  y.patterns[0].at(0, 3) = Note(30, 1, 15, 2, 3);  // slides to its note from Frequency

  constexpr Nanoseconds kYLoadsAt = 10000 * kMillisecond;  // well after X is gone
  struct Heard {
    std::vector<int16_t> samples;
    std::string name_of_sample_5;
  };
  const auto play_y = [&](bool after_x) {
    PlaybackRig rig;
    gf1::MemorySink sink;
    rig.card().SetSink(&sink);
    if (after_x) {
      EXPECT_TRUE(rig.LoadSong(x.Build()));
      rig.Idle(1000 * kMillisecond);
      rig.ReleaseSong();
    }
    EXPECT_LT(rig.machine().now(), kYLoadsAt);
    rig.Idle(kYLoadsAt - rig.machine().now());
    sink.Clear();
    EXPECT_TRUE(rig.LoadSong(y.Build()));
    rig.Idle(2000 * kMillisecond);
    Heard heard{sink.samples(), {}};
    // Channel 2's name field (row 5, columns 44-56) names the sample of its last note.
    const uint8_t* page = pc::Bytes(pc::FarPtr{0xB900, 0});
    for (int k = 0; k < 13; ++k) {
      heard.name_of_sample_5 += static_cast<char>(page[5 * 160 + (44 + k) * 2]);
    }
    return heard;
  };
  const Heard alone = play_y(false);
  const Heard after = play_y(true);
  EXPECT_GT(alone.samples.size(), 2 * 80000u);
  EXPECT_TRUE(
      std::any_of(alone.samples.begin(), alone.samples.end(), [](int16_t v) { return v != 0; }));
  EXPECT_TRUE(alone.samples == after.samples);
  EXPECT_EQ(alone.name_of_sample_5, std::string(13, '\0'));
  EXPECT_EQ(after.name_of_sample_5, std::string(13, '\0'));
}

// Two samples take 80 % of the card; the third would need 30 % more and the fourth comes after
// it. On a full card the third's data would wrap the 20-bit address onto the first sample.
TEST(SamplePlacement, SamplesBeyondTheInstalledMemoryStayOutAndLeaveTheOthersWhole) {
  for (const uint32_t kib : {256u, 1024u}) {
    SCOPED_TRACE(kib);
    const uint32_t card = kib * 1024;
    ModuleBuilder b;
    b.samples = {OneShot(SampleBytes(card / 10 * 4, 1)), OneShot(SampleBytes(card / 10 * 4, 2)),
                 OneShot(SampleBytes(card / 10 * 3, 3)), OneShot(SampleBytes(100, 4))};
    b.patterns[0].at(0, 0) = Note(25, 2, 15);
    b.patterns[0].at(0, 1) = Note(25, 3, 15);
    PlaybackRig rig(kib);
    gf1::MemorySink sink;
    rig.card().SetSink(&sink);
    ASSERT_TRUE(rig.LoadSong(b.Build()));
    for (int i = 2; i < 4; ++i) {
      EXPECT_EQ(shared_ds.SampleInfo[i].Start, SilentAddress()) << i;
      EXPECT_EQ(shared_ds.SampleInfo[i].End, SilentAddress()) << i;
    }
    rig.Idle(1000 * kMillisecond);
    EXPECT_TRUE(std::all_of(sink.samples().begin(), sink.samples().end(), [](int16_t v) {
      return v == 0;
    })) << "their notes are silent";
    for (uint8_t i = 0; i < 2; ++i) {
      const uint32_t base = i * (card / 10 * 4 + 1);
      const auto bytes = SampleBytes(card / 10 * 4, i + 1);
      for (uint32_t k = 0; k < bytes.size(); k += 997) {
        pc::InterruptsOff off;
        const uint32_t at = base + k;
        ASSERT_EQ(DramPeek(static_cast<uint16_t>(at), static_cast<uint8_t>(at >> 16)),
                  bytes[k] ^ 0x80)
            << "sample " << int{i} << " byte " << k;
      }
    }
  }
}

}  // namespace
