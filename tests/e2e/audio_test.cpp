// The player's sound, measured: a song rendered headless through the player's menus is audible
// and clean, its notes sound when the event log says their rows were played, and the same key
// script gives the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "host/headless/headless_runner.h"
#include "shell/program_main.h"
#include "sound_file.h"
#include "support/corpus.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The demo song, or a real module of the corpus.
fs::path TestSong() {
#ifdef ZUNDA_DEMO_SONG
  if (fs::exists(ZUNDA_DEMO_SONG)) return ZUNDA_DEMO_SONG;
#endif
  const fs::path corpus = test_support::CorpusFolder() / "crystals.669";
  return fs::exists(corpus) ? corpus : fs::path();
}

struct LoggedRowStep {
  double seconds;
  int order;
  int row;
};

std::vector<LoggedRowStep> ReadEvents(const fs::path& path) {
  std::istringstream lines(e2e::ReadBytes(path));
  std::vector<LoggedRowStep> steps;
  std::string order_word, row_word, tempo_word;
  LoggedRowStep step{};
  int tempo = 0;
  while (lines >> step.seconds >> order_word >> step.order >> row_word >> step.row >> tempo_word >>
         tempo) {
    steps.push_back(step);
  }
  return steps;
}

// Whether a row of the song starts a note on any channel.
class NoteRows {
 public:
  explicit NoteRows(const std::string& file) : file_(file) {}
  bool StartsNote(int order, int row) const {
    constexpr size_t kHeader = 497, kSampleRecord = 25, kPattern = 64 * 8 * 3;
    const size_t samples = static_cast<uint8_t>(file_[110]);
    const size_t pattern = static_cast<uint8_t>(file_[113 + order]);
    const size_t at = kHeader + kSampleRecord * samples + kPattern * pattern + row * 8 * 3;
    for (int channel = 0; channel < 8; ++channel) {
      if (at + channel * 3 < file_.size() && static_cast<uint8_t>(file_[at + channel * 3]) < 0xFE) {
        return true;
      }
    }
    return false;
  }

 private:
  std::string file_;
};

// A key at the intro, REMOVE DERUVEZERO off (so a row's notes start within microseconds of its
// step), FILE, and Enter on the song.
constexpr char kKeys[] =
    "0.5 Space\n0.6 Right\n0.7 Right\n0.8 Right\n0.9 Enter\n1.0 Left\n1.1 Left\n1.2 Left\n"
    "1.3 Enter\n1.5 Enter\n";

class AudioTest : public testing::Test {
 protected:
  void SetUp() override {
    song_ = TestSong();
    if (song_.empty()) GTEST_SKIP() << "neither the demo song nor the corpus is there";
    fs::copy_file(song_, folder_.path() / "SONG.669");
    folder_.WriteFile("keys.txt", kKeys);
  }

  // The player from power-on with the song loaded at 1.5 s, for 12 s of machine time.
  int RunPlayer(const std::string& audio, const std::string& events) {
    host::HostOptions options;
    options.frontend = host::Frontend::kHeadless;
    options.headless.keys_path = (folder_.path() / "keys.txt").string();
    options.headless.end = 12'000'000'000;
    options.headless.audio_path = (folder_.path() / audio).string();
    options.headless.events_path = (folder_.path() / events).string();
    platform::MachineConfig config;
    config.drive_c = folder_.path();
    config.start_directory = folder_.path();
    config.environment = {{"ULTRASND", "220,1,1,11,7"}};
    std::ostringstream out, diagnostics;
    return host::RunHeadless(options, config, ProgramMain, out, diagnostics);
  }

  fs::path song_;
  test_support::TempFolder folder_;
};

TEST_F(AudioTest, TheSongIsAudibleCleanAndItsNotesSoundOnTheirRows) {
  ASSERT_EQ(RunPlayer("a.wav", "a.txt"), host::kPoweredOffStatus);
  const e2e::SoundFile sound = e2e::ReadSoundFile(folder_.path() / "a.wav");
  ASSERT_EQ(sound.channels, 2);
  const std::vector<LoggedRowStep> steps = ReadEvents(folder_.path() / "a.txt");
  ASSERT_GT(steps.size(), 20u);
  const size_t first = static_cast<size_t>(steps.front().seconds * sound.rate_hz) * 2;

  double sum = 0;
  int peak = 0, clipped_run = 0, longest_clipped_run = 0;
  for (size_t i = first; i < sound.samples.size(); ++i) {
    const int v = sound.samples[i];
    sum += double(v) * v;
    peak = std::max(peak, std::abs(v));
    clipped_run = std::abs(v) >= 32767 ? clipped_run + 1 : 0;
    longest_clipped_run = std::max(longest_clipped_run, clipped_run);
  }
  const double rms = std::sqrt(sum / double(sound.samples.size() - first));
  EXPECT_GT(rms, 300) << "about -40 dBFS";
  EXPECT_LT(rms, 16000) << "about -6 dBFS";
  EXPECT_GT(peak, 3000);
  EXPECT_LT(longest_clipped_run, 4);

  // The energy of the high-passed signal (the pads barely count, attacks do) in short windows
  // before and after each row step: it rises where notes start.
  auto energy = [&](double from, double to) {
    const size_t a = static_cast<size_t>(std::max(0.0, from) * sound.rate_hz) * 2;
    const size_t b = std::min(sound.samples.size(), static_cast<size_t>(to * sound.rate_hz) * 2);
    double e = 0;
    for (size_t i = std::max<size_t>(a, 2); i < b; ++i) {
      const double d = double(sound.samples[i]) - sound.samples[i - 2];
      e += d * d;
    }
    return b > a ? e / double(b - a) : 0;
  };
  const NoteRows rows(e2e::ReadBytes(song_));
  int note_rows = 0, rising = 0, quiet_rows = 0, quiet_rising = 0;
  for (const LoggedRowStep& step : steps) {
    const double before = energy(step.seconds - 0.010, step.seconds - 0.001);
    const double after = energy(step.seconds, step.seconds + 0.005);
    const bool rises = after > 1.5 * before + 1e3;
    if (rows.StartsNote(step.order, step.row)) {
      ++note_rows;
      rising += rises;
    } else {
      ++quiet_rows;
      quiet_rising += rises;
    }
  }
  ASSERT_GT(note_rows, 10);
  EXPECT_GE(rising, note_rows * 7 / 10) << "of " << note_rows << " rows that start notes";
  EXPECT_LE(quiet_rising, quiet_rows / 10) << "of " << quiet_rows << " rows without a note";
}

TEST_F(AudioTest, TheSameKeyScriptGivesTheSameBytes) {
  ASSERT_EQ(RunPlayer("a.wav", "a.txt"), host::kPoweredOffStatus);
  ASSERT_EQ(RunPlayer("b.wav", "b.txt"), host::kPoweredOffStatus);
  EXPECT_GT(e2e::ReadBytes(folder_.path() / "a.wav").size(), 1'000'000u);
  EXPECT_EQ(e2e::ReadBytes(folder_.path() / "a.wav"), e2e::ReadBytes(folder_.path() / "b.wav"));
  EXPECT_EQ(e2e::ReadBytes(folder_.path() / "a.txt"), e2e::ReadBytes(folder_.path() / "b.txt"));
}

}  // namespace
