// Batch rendering with the whole player: the song found in its folder and loaded through the
// file selector, the audio from the start of play to the loop point, and the faults.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/render_mode.h"
#include "playback/module_builder.h"
#include "shell/program_main.h"
#include "sound_file.h"
#include "support/temp_folder.h"

namespace {

using playback_test::ModuleBuilder;
using playback_test::Note;
using testing::HasSubstr;

constexpr double kTickSeconds = 0.00992;
constexpr uint32_t kRate = 44100;

// `patterns` patterns of `rows` rows at tempo 2 (6 ticks a row), played in order and looped from
// the first; every row starts a note on channel 0.
std::vector<uint8_t> Song(int patterns, int rows) {
  ModuleBuilder b;
  b.samples.push_back(playback_test::Looped(playback_test::SampleBytes(2000, 3), 100, 1900));
  b.patterns.assign(patterns, {});
  b.orders.clear();
  for (int p = 0; p < patterns; ++p) {
    b.orders.push_back(static_cast<uint8_t>(p));
    b.tempo_list[p] = 2;
    b.break_list[p] = static_cast<uint8_t>(rows - 1);
    for (int r = 0; r < rows; ++r) b.patterns[p].at(r, 0) = Note(24 + r % 12, 0, 12);
  }
  return b.Build();
}

double SongSeconds(int patterns, int rows) {
  return (patterns * rows + 1) * 6 * kTickSeconds;  // the first step after six ticks
}

class RenderTest : public testing::Test {
 protected:
  int Render(const std::filesystem::path& song, const std::string& output,
             std::vector<const char*> extra = {}, bool progress = false) {
    host::HostOptions options;
    options.frontend = host::Frontend::kRender;
    options.render.song = song;
    options.render.output = (folder_.path() / output).string();
    for (size_t i = 0; i + 1 < extra.size(); i += 2) {
      const std::string option = extra[i];
      if (option == "--seconds") options.render.length = std::stoll(extra[i + 1]) * 1'000'000;
      if (option == "--anticlick") options.render.anticlick = std::string(extra[i + 1]) == "on";
    }
    diagnostics_.str("");
    return host::RunRender(options, ProgramMain, diagnostics_, progress);
  }
  std::filesystem::path Path(const char* name) const { return folder_.path() / name; }

  test_support::TempFolder folder_;
  std::ostringstream diagnostics_;
};

TEST_F(RenderTest, OnceThroughFromTheStartOfPlayToTheLoopInTheSameBytesEveryTime) {
  // Directories first, then the songs: the target is the fourth entry of the selector.
  folder_.MakeDirectory("songs/sub");
  folder_.WriteFile("songs/a.669", Song(1, 4));
  folder_.WriteFile("songs/b.669", Song(2, 8));
  folder_.WriteFile("songs/c.669", Song(1, 2));
  folder_.WriteFile("songs/x.bmp", "BM");
  ASSERT_EQ(Render(Path("songs/b.669"), "b.wav", {"--anticlick", "off"}), 0) << diagnostics_.str();
  EXPECT_THAT(diagnostics_.str(), HasSubstr("rendered b.669"));
  const e2e::SoundFile sound = e2e::ReadSoundFile(Path("b.wav"));
  EXPECT_EQ(sound.rate_hz, kRate);
  EXPECT_EQ(sound.channels, 2);
  // The start comes before the first tick of the play timer, the loop at its 102nd tick.
  const double seconds = static_cast<double>(sound.frames()) / kRate;
  EXPECT_NEAR(seconds, SongSeconds(2, 8), kTickSeconds);
  // The boot and the load are trimmed: the first row sounds within the first seven ticks.
  size_t first_sound = 0;
  while (first_sound < sound.samples.size() && sound.samples[first_sound] == 0) ++first_sound;
  EXPECT_LT(first_sound / 2.0 / kRate, 7 * kTickSeconds);
  EXPECT_GT(first_sound / 2.0 / kRate, 5 * kTickSeconds);

  ASSERT_EQ(Render(Path("songs/b.669"), "again.wav", {"--anticlick", "off"}), 0);
  EXPECT_EQ(e2e::ReadBytes(Path("again.wav")), e2e::ReadBytes(Path("b.wav")));
  ASSERT_EQ(Render(Path("songs/b.669"), "b.flac", {"--anticlick", "off"}), 0);
  EXPECT_EQ(e2e::ReadSoundFile(Path("b.flac")).samples, sound.samples);
}

TEST_F(RenderTest, SecondsGiveExactlyThatMuchAudioAndPlayOnPastTheLoop) {
  folder_.WriteFile("s.669", Song(1, 2));
  ASSERT_EQ(Render(Path("s.669"), "s.wav", {"--seconds", "1500"}), 0) << diagnostics_.str();
  EXPECT_EQ(e2e::ReadSoundFile(Path("s.wav")).frames(), 66150u);
}

TEST_F(RenderTest, AntiClickOnWaitsForTheRampsAndSoPlaysSlower) {
  folder_.WriteFile("s.669", Song(2, 8));
  ASSERT_EQ(Render(Path("s.669"), "on.wav"), 0) << diagnostics_.str();
  ASSERT_EQ(Render(Path("s.669"), "off.wav", {"--anticlick", "off"}), 0);
  EXPECT_GT(e2e::ReadSoundFile(Path("on.wav")).frames(),
            e2e::ReadSoundFile(Path("off.wav")).frames());
}

TEST_F(RenderTest, TheProgressBarIsRedrawnInPlaceAndASummaryFollows) {
  folder_.WriteFile("s.669", Song(2, 8));
  ASSERT_EQ(Render(Path("s.669"), "s.wav", {}, true), 0);
  const std::string text = diagnostics_.str();
  EXPECT_THAT(text, HasSubstr("\r\x1b[Kzunda: rendering ["));
  EXPECT_THAT(text, HasSubstr("%"));
  EXPECT_THAT(text, testing::EndsWith("x real time\n"));
  ASSERT_EQ(Render(Path("s.669"), "quiet.wav"), 0);
  EXPECT_EQ(diagnostics_.str().find('\r'), std::string::npos);
}

TEST_F(RenderTest, SongsThatDoNotRenderLeaveNoFileAndSayWhy) {
  std::vector<uint8_t> truncated = Song(2, 8);
  truncated.resize(700);
  folder_.WriteFile("cut.669", truncated);
  folder_.WriteFile("song.mod", Song(1, 2));
  folder_.WriteFile("ok.669", Song(1, 2));
  const struct {
    const char* song;
    const char* output;
    const char* message;
  } cases[] = {
      {"cut.669", "out.wav", "cut.669 does not load: the player stays in its file selector"},
      {"song.mod", "out.wav", "song.mod is not in the player's file selector"},
      {"missing.669", "out.wav", "is not a file"},
      {"ok.669", "no/such/folder/out.wav", "no/such/folder"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Render(Path(c.song), c.output), host::kHostErrorStatus) << c.song;
    EXPECT_THAT(diagnostics_.str(), HasSubstr(c.message));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      left.push_back(entry.path().filename().string());
    }
    EXPECT_THAT(left, testing::UnorderedElementsAre("cut.669", "song.mod", "ok.669")) << c.song;
  }
}

}  // namespace
