// Batch rendering with the whole player: the song found in its folder and loaded through the
// file selector, the audio from the start of play to the loop point, and the faults.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/headless/headless_runner.h"
#include "host/main/command_line.h"
#include "host/render/render_files.h"
#include "host/render/render_mode.h"
#include "host/render/render_song.h"
#include "host/sound/sound_files.h"
#include "playback/module_builder.h"
#include "shell/program_main.h"
#include "sound_file.h"
#include "support/corpus.h"
#include "support/scoped_variable.h"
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
  // extra: --seconds, --start and --fade in milliseconds, --anticlick on|off, --loops N,
  // --mute MASK (bit c for channel c + 1).
  int Render(const std::filesystem::path& song, const std::string& output,
             const std::vector<const char*>& extra = {}, bool progress = false) {
    host::HostOptions options = Options(extra);
    options.render.songs = {song};
    options.render.output = (folder_.path() / output).string();
    diagnostics_.str("");
    return host::RunRender(options, ProgramMain, diagnostics_, progress);
  }
  static host::HostOptions Options(const std::vector<const char*>& extra) {
    host::HostOptions options;
    options.frontend = host::Frontend::kRender;
    for (size_t i = 0; i + 1 < extra.size(); i += 2) {
      const std::string option = extra[i];
      if (option == "--seconds") options.render.length = std::stoll(extra[i + 1]) * 1'000'000;
      if (option == "--anticlick") options.render.anticlick = std::string(extra[i + 1]) == "on";
      if (option == "--start") options.render.start = std::stoll(extra[i + 1]) * 1'000'000;
      if (option == "--fade") options.render.fade = std::stoll(extra[i + 1]) * 1'000'000;
      if (option == "--loops") options.render.loops = std::stoi(extra[i + 1]);
      if (option == "--mute") options.render.muted_channels = std::stoul(extra[i + 1]);
    }
    return options;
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

  // The same song where the selector lists fewer or more entries before it: the same audio.
  folder_.WriteFile("alone/b.669", Song(2, 8));
  for (const char* sub : {"d1", "d2", "d3", "d4", "d5", "d6"}) {
    folder_.MakeDirectory(std::string("crowded/") + sub);
  }
  folder_.WriteFile("crowded/a.669", Song(1, 4));
  folder_.WriteFile("crowded/b.669", Song(2, 8));
  for (const char* song : {"alone/b.669", "crowded/b.669"}) {
    ASSERT_EQ(Render(Path(song), "elsewhere.wav", {"--anticlick", "off"}), 0);
    EXPECT_EQ(e2e::ReadBytes(Path("elsewhere.wav")), e2e::ReadBytes(Path("b.wav"))) << song;
  }
}

// The headless player's key script for the keys a render types to load the song at `index`
// of the selector: the first and the last (the Enter on the song) at the render's times, the
// others a millisecond apart between them.
std::string LoadingKeyScript(size_t index, bool anticlick) {
  std::vector<std::string> keys = {"Space"};
  if (!anticlick) {
    keys.insert(keys.end(), {"Right", "Right", "Right", "Enter", "Left", "Left", "Left"});
  }
  keys.push_back("Enter");
  keys.insert(keys.end(), index, "Down");
  std::string script;
  for (size_t k = 0; k < keys.size(); ++k) {
    const double seconds = static_cast<double>(host::kRenderStartKeyAt) / 1e9 + 0.001 * k;
    script += std::to_string(seconds) + " " + keys[k] + "\n";
  }
  return script + std::to_string(static_cast<double>(host::kRenderLoadKeyAt) / 1e9) + " Enter\n";
}

// Whether a's interleaved frames from frame `from` on begin with all of b's.
bool SameFrames(const std::vector<int16_t>& a, size_t from, const std::vector<int16_t>& b) {
  return a.size() >= 2 * from + b.size() &&
         std::equal(b.begin(), b.end(), a.begin() + static_cast<std::ptrdiff_t>(2 * from));
}

size_t FirstSoundingFrame(const std::vector<int16_t>& samples) {
  const auto it = std::find_if(samples.begin(), samples.end(), [](int16_t v) { return v != 0; });
  return static_cast<size_t>(it - samples.begin()) / 2;
}

// A real song in folders where the file selector lists 0 to 1928 other entries (folders first,
// then other songs) before it: one render gives the same bytes in every folder, so does a
// collection render of them all, and so does the headless player's audio, from the load on, of
// a key script that types the same keys with the Enter on the song at the same time.
TEST_F(RenderTest, ASongGivesTheSameBytesWhateverItsFolderListsBeforeIt) {
  const std::filesystem::path real = test_support::CorpusFolder() / "crystals.669";
  if (!std::filesystem::exists(real)) GTEST_SKIP() << test_support::NoCorpus();
  const std::string song = e2e::ReadBytes(real);
  const size_t others[] = {0, 6, 20, 200, 1928};
  std::vector<std::filesystem::path> songs;
  // "D0012": a letter and four digits.
  const auto numbered = [](char letter, size_t k) {
    const std::string digits = std::to_string(k + 10000);
    return letter + digits.substr(digits.size() - 4);
  };
  for (const size_t n : others) {
    const std::string folder = "f" + std::to_string(n) + "/";
    for (size_t k = 0; k < n; ++k) {
      if (k % 2 == 0) {
        folder_.MakeDirectory(folder + numbered('D', k));
      } else {
        folder_.WriteFile(folder + numbered('A', k) + ".669", "-");
      }
    }
    const std::string name = numbered('S', n) + ".669";
    folder_.WriteFile(folder + name, song);
    songs.push_back(Path(folder.c_str()) / name);
  }
  for (const char* anticlick : {"on", "off"}) {
    SCOPED_TRACE(anticlick);
    const std::vector<const char*> extra = {"--seconds", "3000", "--anticlick", anticlick};
    ASSERT_EQ(Render(songs[0], "first.wav", extra), 0) << diagnostics_.str();
    const std::string first = e2e::ReadBytes(Path("first.wav"));
    for (size_t i = 1; i < songs.size(); ++i) {
      ASSERT_EQ(Render(songs[i], "again.wav", extra), 0) << diagnostics_.str();
      EXPECT_TRUE(e2e::ReadBytes(Path("again.wav")) == first) << others[i] << " other entries";
    }

    host::HostOptions options = Options(extra);
    options.render.songs = songs;
    const std::string out = std::string("all-") + anticlick;
    options.render.output_dir = Path(out.c_str()).string();
    ASSERT_EQ(host::RunRender(options, ProgramMain, diagnostics_, false), 0) << diagnostics_.str();
    for (size_t i = 0; i < songs.size(); ++i) {
      const std::filesystem::path file =
          Path(out.c_str()) / songs[i].filename().replace_extension(".wav");
      EXPECT_TRUE(e2e::ReadBytes(file) == first) << "collection, " << others[i] << " other entries";
    }

    const std::vector<int16_t> rendered = e2e::ReadSoundFile(Path("first.wav")).samples;
    for (size_t i = 0; i < songs.size(); ++i) {
      folder_.WriteFile("keys.txt", LoadingKeyScript(others[i], std::string(anticlick) == "on"));
      host::HostOptions headless;
      headless.frontend = host::Frontend::kHeadless;
      headless.headless.keys_path = Path("keys.txt").string();
      headless.headless.end = host::kRenderLoadKeyAt + 5'000'000'000;
      headless.headless.audio_path = Path("headless.wav").string();
      platform::MachineConfig config;
      config.drive_c = songs[i].parent_path();
      config.start_directory = songs[i].parent_path();
      config.environment = {{"ULTRASND", "220,1,1,11,7"}};
      std::ostringstream program_stdout;
      ASSERT_EQ(host::RunHeadless(headless, config, ProgramMain, program_stdout, diagnostics_),
                host::kPoweredOffStatus);
      const std::vector<int16_t> heard = e2e::ReadSoundFile(Path("headless.wav")).samples;
      const size_t load = FirstSoundingFrame(heard) - FirstSoundingFrame(rendered);
      EXPECT_GT(load, host::kRenderLoadKeyAt / 1'000'000'000 * kRate);
      EXPECT_TRUE(SameFrames(heard, load, rendered))
          << "headless, " << others[i] << " other entries";
    }
  }
}

TEST_F(RenderTest, SecondsGiveExactlyThatMuchAudioAndPlayOnPastTheLoop) {
  folder_.WriteFile("s.669", Song(1, 2));
  // Past the loop, and shorter than the wait for the first row step (six ticks, 60 ms).
  const struct {
    const char* milliseconds;
    size_t frames;
  } cases[] = {{"1500", 66150}, {"100", 4410}, {"50", 2205}, {"23", 1014}, {"1", 44}};
  for (const auto& c : cases) {
    ASSERT_EQ(Render(Path("s.669"), "s.wav", {"--seconds", c.milliseconds}), 0)
        << diagnostics_.str();
    EXPECT_EQ(e2e::ReadSoundFile(Path("s.wav")).frames(), c.frames) << c.milliseconds;
  }
}

// A render from a time into the song holds, byte for byte, the whole render's frames from there.
TEST_F(RenderTest, AStartGivesTheWholeRendersFramesFromThere) {
  folder_.WriteFile("s.669", Song(2, 8));
  for (const char* anticlick : {"on", "off"}) {
    SCOPED_TRACE(anticlick);
    ASSERT_EQ(Render(Path("s.669"), "whole.wav", {"--anticlick", anticlick}), 0);
    const std::vector<int16_t> whole = e2e::ReadSoundFile(Path("whole.wav")).samples;
    for (const auto& [start, frame] : {std::pair{"1", 44}, {"333", 14685}, {"900", 39690}}) {
      ASSERT_EQ(Render(Path("s.669"), "part.wav", {"--anticlick", anticlick, "--start", start}), 0)
          << diagnostics_.str();
      const std::vector<int16_t> part = e2e::ReadSoundFile(Path("part.wav")).samples;
      ASSERT_EQ(part.size(), whole.size() - 2 * frame) << start;
      EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + 2 * frame)) << start;
    }
    ASSERT_EQ(Render(Path("s.669"), "part.wav",
                     {"--anticlick", anticlick, "--seconds", "500", "--start", "333"}),
              0);
    const std::vector<int16_t> part = e2e::ReadSoundFile(Path("part.wav")).samples;
    ASSERT_EQ(part.size(), 2u * 22050);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + 2 * 14685));
  }
  EXPECT_EQ(Render(Path("s.669"), "late.wav", {"--start", "60000"}), host::kHostErrorStatus);
  EXPECT_THAT(diagnostics_.str(), HasSubstr("--start lies past the end of s.669"));
  // No frame asked for at all is said as that, not as a start that lies too late.
  EXPECT_EQ(Render(Path("s.669"), "none.wav", {"--seconds", "0"}), host::kHostErrorStatus);
  EXPECT_THAT(diagnostics_.str(), HasSubstr("--seconds asks for less than a frame of s.669"));
}

// N times through: each pass after the first adds the same length, the loop's, and the earlier
// passes are the shorter render's frames. The summary's length is the file's.
TEST_F(RenderTest, LoopsPlayTheSongThatManyTimesThrough) {
  folder_.WriteFile("s.669", Song(2, 8));
  std::vector<std::vector<int16_t>> renders;
  for (const char* loops : {"1", "2", "3"}) {
    ASSERT_EQ(Render(Path("s.669"), "s.wav", {"--anticlick", "off", "--loops", loops}), 0);
    renders.push_back(e2e::ReadSoundFile(Path("s.wav")).samples);
    const size_t frames = renders.back().size() / 2;
    EXPECT_THAT(diagnostics_.str(), HasSubstr("(" + std::to_string(frames) + " frames"));
  }
  EXPECT_THAT(diagnostics_.str(), HasSubstr("3 times through"));
  const auto frames = [&](size_t i) { return renders[i].size() / 2.0; };
  EXPECT_NEAR(frames(2) - frames(1), 2 * 8 * 6 * kTickSeconds * kRate, 1);
  EXPECT_NEAR(frames(1) - frames(0), frames(2) - frames(1), 1);
  EXPECT_TRUE(std::equal(renders[1].begin(), renders[1].end(), renders[2].begin()));
}

// The fade-out scales the render's last frames from full level down to nothing, in a straight
// line, and leaves its length and every frame before it as they were.
TEST_F(RenderTest, AFadeScalesTheLastSecondsDownToSilence) {
  folder_.WriteFile("s.669", Song(2, 8));
  for (const std::vector<const char*>& length :
       {std::vector<const char*>{"--loops", "2"}, std::vector<const char*>{"--seconds", "1500"}}) {
    SCOPED_TRACE(length[0]);
    ASSERT_EQ(Render(Path("s.669"), "plain.wav", length), 0);
    std::vector<const char*> faded = length;
    faded.insert(faded.end(), {"--fade", "500"});
    ASSERT_EQ(Render(Path("s.669"), "faded.wav", faded), 0);
    const std::vector<int16_t> plain = e2e::ReadSoundFile(Path("plain.wav")).samples;
    const std::vector<int16_t> fade = e2e::ReadSoundFile(Path("faded.wav")).samples;
    ASSERT_EQ(fade.size(), plain.size());
    const size_t fade_frames = kRate / 2;
    const size_t first = plain.size() / 2 - fade_frames;
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 2 * first, fade.begin()));
    for (size_t k = 0; k < fade_frames; ++k) {
      const double level = static_cast<double>(fade_frames - k) / fade_frames;
      for (size_t side = 0; side < 2; ++side) {
        const size_t at = 2 * (first + k) + side;
        ASSERT_EQ(fade[at], std::lround(plain[at] * level)) << "fade frame " << k;
      }
    }
  }
}

// Channel 1 alone plays the song (its other channels are silent); without it, nothing sounds.
TEST_F(RenderTest, MutedChannelsAreLeftOutOfTheMix) {
  folder_.WriteFile("s.669", Song(1, 8));
  ASSERT_EQ(Render(Path("s.669"), "all.wav"), 0);
  ASSERT_EQ(Render(Path("s.669"), "others.wav", {"--mute", "254"}), 0);
  ASSERT_EQ(Render(Path("s.669"), "none.wav", {"--mute", "1"}), 0);
  const std::vector<int16_t> all = e2e::ReadSoundFile(Path("all.wav")).samples;
  EXPECT_EQ(e2e::ReadSoundFile(Path("others.wav")).samples, all);
  const std::vector<int16_t> none = e2e::ReadSoundFile(Path("none.wav")).samples;
  EXPECT_EQ(none.size(), all.size());
  EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](int16_t s) { return s == 0; }));
  EXPECT_FALSE(std::all_of(all.begin(), all.end(), [](int16_t s) { return s == 0; }));
}

// `channels` channels playing notes of a looped sample at `volume`; `square` makes it a full-
// scale square wave.
std::vector<uint8_t> ChannelsSong(int channels, uint8_t volume, bool square) {
  ModuleBuilder b;
  std::vector<uint8_t> data = playback_test::SampleBytes(2000, 5);
  for (size_t i = 0; square && i < data.size(); ++i) data[i] = i % 64 < 32 ? 0xFF : 0x00;
  b.samples.push_back(playback_test::Looped(data, 100, 1900));
  b.tempo_list[0] = 2;
  b.break_list[0] = 15;
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < channels; ++c) {
      b.patterns[0].at(r, c) = Note(static_cast<uint8_t>(20 + (r * 5 + c * 7) % 24), 0, volume);
    }
  }
  return b.Build();
}

// The eight stems, each as long as the mix, add up to it sample for sample wherever the mix
// does not saturate; where it does, the summary counts the frames.
TEST_F(RenderTest, StemsAddUpToTheMixWhereItDoesNotSaturate) {
  folder_.WriteFile("quiet.669", ChannelsSong(6, 9, false));
  folder_.WriteFile("loud.669", ChannelsSong(8, 15, true));
  for (const char* name : {"quiet", "loud"}) {
    SCOPED_TRACE(name);
    host::HostOptions options = Options({});
    options.render.songs = {Path((std::string(name) + ".669").c_str())};
    options.render.output = Path((std::string(name) + ".wav").c_str()).string();
    options.render.stems = true;
    diagnostics_.str("");
    ASSERT_EQ(host::RunRender(options, ProgramMain, diagnostics_, false), 0) << diagnostics_.str();
    const std::vector<int16_t> mix = e2e::ReadSoundFile(options.render.output).samples;
    std::vector<int32_t> sum(mix.size());
    for (int channel = 1; channel <= 8; ++channel) {
      const std::vector<int16_t> stem =
          e2e::ReadSoundFile(host::StemPath(options.render.output, channel)).samples;
      ASSERT_EQ(stem.size(), mix.size()) << channel;
      for (size_t i = 0; i < sum.size(); ++i) sum[i] += stem[i];
    }
    size_t saturated = 0;
    for (size_t frame = 0; frame < mix.size() / 2; ++frame) {
      bool differs = false;
      for (size_t at = 2 * frame; at < 2 * frame + 2; ++at) {
        if (sum[at] == mix[at]) continue;
        differs = true;
        ASSERT_EQ(mix[at], sum[at] > 0 ? 32767 : -32768) << "at " << at;
      }
      saturated += differs ? 1 : 0;
    }
    if (std::string(name) == "quiet") {
      EXPECT_EQ(saturated, 0u);
      EXPECT_THAT(diagnostics_.str(), testing::Not(HasSubstr("saturates")));
    } else {
      EXPECT_GT(saturated, 1000u);
      EXPECT_THAT(diagnostics_.str(),
                  HasSubstr("the mix saturates in " + std::to_string(saturated) + " frames"));
    }
  }
  // Only the stems: the same stems, and no mix.
  host::HostOptions options = Options({});
  options.render.songs = {Path("quiet.669")};
  options.render.output = Path("only.wav").string();
  options.render.stems_only = true;
  ASSERT_EQ(host::RunRender(options, ProgramMain, diagnostics_, false), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("only.wav")));
  EXPECT_EQ(e2e::ReadSoundFile(Path("only.3.wav")).samples,
            e2e::ReadSoundFile(Path("quiet.3.wav")).samples);
  EXPECT_THAT(diagnostics_.str(), HasSubstr("to the stems " + Path("only.1.wav").string()));
}

TEST_F(RenderTest, TheSpeedIsTheAudioOverTheWallTime) {
  folder_.WriteFile("s.669", Song(1, 2));
  ASSERT_EQ(Render(Path("s.669"), "s.wav", {"--seconds", "20000"}), 0) << diagnostics_.str();
  std::smatch m;
  const std::string text = diagnostics_.str();
  ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(: 0:20\.000 .* in ([0-9.]+) s, ([0-9]+)x)")))
      << text;
  const double wall = std::stod(m[1]);
  const double factor = std::stod(m[2]);
  // The wall time is shown to the hundredth, the factor to the unit.
  EXPECT_LE(factor, 20 / std::max(wall - 0.005, 1e-3) + 0.5) << text;
  EXPECT_GE(factor, 20 / (wall + 0.005) - 0.5) << text;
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
  for (const std::vector<const char*>& extra :
       {std::vector<const char*>{}, std::vector<const char*>{"--seconds", "3000"}}) {
    ASSERT_EQ(Render(Path("s.669"), "s.wav", extra, true), 0);
    const std::string text = diagnostics_.str();
    EXPECT_THAT(text, HasSubstr("\r\x1b[Kzunda: rendering ["));
    EXPECT_THAT(text, HasSubstr("%"));
    EXPECT_THAT(text, testing::EndsWith("x real time\n"));
  }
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
    const char* ultrasnd;
    const char* message;
    std::vector<const char*> extra = {};
  } cases[] = {
      {"cut.669", "out.wav", nullptr, "cut.669 is not a 669 module"},
      {"song.mod", "out.wav", nullptr, "song.mod is not in the player's file selector"},
      {"missing.669", "out.wav", nullptr, "missing.669: no such file"},
      // The output as it was given, not the hidden file that the render writes first.
      {"ok.669", "no/such/folder/out.wav", nullptr,
       "/no/such/folder/out.wav: No such file or directory"},
      {"ok.669", "out.wav", "220,1,1,9,7",
       "the card's IRQ 9 has no interrupt line, so nothing plays: give ULTRASND an IRQ of 2, 3, "
       "5, 7, 11, 12, 15"},
      {"ok.669", "out.wav", "240,1,1,11,7",
       "no card answers at port 240h, where ULTRASND says the card is: the machine's card is at "
       "220h"},
      // Past the 4 GiB of a WAV file, said before anything is rendered.
      {"ok.669",
       "out.wav",
       nullptr,
       "a WAV file holds at most 405:47.840 of audio at 44100 Hz: give fewer --seconds, or write "
       "FLAC",
       {"--seconds", "24347892"}},
  };
  for (const auto& c : cases) {
    const test_support::ScopedVariable ultrasnd("ULTRASND", c.ultrasnd);
    EXPECT_EQ(Render(Path(c.song), c.output, c.extra), host::kHostErrorStatus) << c.song;
    EXPECT_THAT(diagnostics_.str(), HasSubstr(c.message));
    EXPECT_THAT(diagnostics_.str(), testing::Not(HasSubstr("does not load")));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      left.push_back(entry.path().filename().string());
    }
    EXPECT_THAT(left, testing::UnorderedElementsAre("cut.669", "song.mod", "ok.669")) << c.song;
  }
}

// A diagnostics stream that sends the process SIGINT when the render first writes to it, as a
// user's Ctrl-C while the progress bar shows.
class InterruptingBuffer : public std::stringbuf {
 protected:
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    if (!raised_) {
      raised_ = true;
      std::raise(SIGINT);
    }
    return std::stringbuf::xsputn(text, count);
  }

 private:
  bool raised_ = false;
};

TEST_F(RenderTest, AStopSignalEndsTheRenderWithNoFileLeft) {
  folder_.WriteFile("a.669", Song(2, 8));
  host::HostOptions options = Options({});
  options.render.songs = {Path("a.669")};
  options.render.output = Path("a.wav").string();
  InterruptingBuffer buffer;
  std::ostream diagnostics(&buffer);
  EXPECT_EQ(host::RunRender(options, ProgramMain, diagnostics, true), 128 + SIGINT);
  EXPECT_THAT(buffer.str(), HasSubstr("stopped; " + Path("a.wav").string() + " is not written"));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_THAT(left, testing::ElementsAre("a.669"));  // no partial file either
}

// The formats offered are WAV and what the installed libsndfile writes, asked of the sound
// module only for the others.
TEST(SoundFormats, WavAndWhatLibsndfileWrites) {
  EXPECT_EQ(host::SoundFormatProblem("wav"), "");
  EXPECT_EQ(host::SoundFormatProblem("flac"), "");  // in every libsndfile the build accepts
  EXPECT_EQ(host::SoundFormatProblem("aiff"), "is not a sound file format");
}

// Play lists name a collection's songs in their place, an entry that names no file is refused
// in one line (and the run's status is 1), and the list written of what was written keeps the
// order and the lengths.
TEST_F(RenderTest, ACollectionReadsPlayListsAndWritesOneOfWhatItWrote) {
  folder_.WriteFile("songs/a.669", Song(1, 4));
  folder_.WriteFile("songs/b.669", Song(2, 8));
  folder_.WriteFile("songs/c.669", Song(1, 2));
  folder_.WriteFile("lists/first.m3u", "#EXTM3U\n../songs/b.669\nhttp://far/away.669\n");
  folder_.WriteFile("lists/second.pls", "[playlist]\nFile2=../songs/a.669\nFile1=../songs/c.669\n");
  host::HostOptions options = Options({"--anticlick", "off"});
  options.render.songs = {Path("lists/first.m3u"), Path("lists/second.pls")};
  options.render.output_dir = Path("out").string();
  options.render.playlist_out = Path("out/all.m3u").string();
  EXPECT_EQ(host::RunRender(options, ProgramMain, diagnostics_, false), host::kHostErrorStatus);
  EXPECT_THAT(diagnostics_.str(), HasSubstr("first.m3u:3: http://far/away.669 is a URL"));
  EXPECT_THAT(diagnostics_.str(), HasSubstr("rendered 3 of 3 songs"));
  const std::string listed = e2e::ReadBytes(Path("out/all.m3u"));
  const std::string seconds = std::to_string(static_cast<int>(SongSeconds(2, 8)));
  EXPECT_EQ(listed, "#EXTM3U\n#EXTINF:" + seconds +
                        ",built in a test\nb.wav\n#EXTINF:0,built in a test\nc.wav\n"
                        "#EXTINF:0,built in a test\na.wav\n");
  // One song of a list to --output.
  folder_.WriteFile("lists/one.m3u", "../songs/c.669\n");
  options.render.songs = {Path("lists/one.m3u")};
  options.render.output_dir.clear();
  options.render.output = Path("one.wav").string();
  options.render.playlist_out.clear();
  diagnostics_.str("");
  EXPECT_EQ(host::RunRender(options, ProgramMain, diagnostics_, false), 0) << diagnostics_.str();
  EXPECT_TRUE(std::filesystem::exists(Path("one.wav")));
}

TEST_F(RenderTest, ACollectionRendersEachSongOnItsOwnAndReportsTheOneThatFails) {
  folder_.WriteFile("a.669", Song(1, 4));
  folder_.WriteFile("more/b.669", Song(2, 8));
  std::vector<uint8_t> truncated = Song(2, 8);
  truncated.resize(700);
  folder_.WriteFile("bad.669", truncated);
  folder_.WriteFile("c.669", Song(1, 2));
  host::HostOptions options = Options({"--anticlick", "off"});
  options.render.songs = {Path("a.669"), Path("more/b.669"), Path("bad.669"), Path("c.669")};
  options.render.output_dir = Path("out").string();  // made by the render
  options.render.format = "flac";
  options.render.jobs = 3;
  EXPECT_EQ(host::RunRender(options, ProgramMain, diagnostics_, true), host::kHostErrorStatus);
  const std::string text = diagnostics_.str();
  EXPECT_THAT(text, HasSubstr("bad.669 is not a 669 module"));
  EXPECT_THAT(text, HasSubstr("of 4 songs"));  // the bar of the whole run
  EXPECT_THAT(text, HasSubstr("zunda: rendered 3 of 4 songs to " + Path("out").string()));
  EXPECT_THAT(text, testing::EndsWith("; failed: bad.669\n"));
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(Path("out"))) {
    written.push_back(entry.path().filename().string());
  }
  EXPECT_THAT(written, testing::UnorderedElementsAre("a.flac", "b.flac", "c.flac"));
  // Each file is what the song renders to on its own.
  for (const char* song : {"a.669", "more/b.669", "c.669"}) {
    ASSERT_EQ(Render(Path(song), "alone.wav", {"--anticlick", "off"}), 0);
    const std::string stem = std::filesystem::path(song).stem().string();
    EXPECT_EQ(e2e::ReadSoundFile(Path("out") / (stem + ".flac")).samples,
              e2e::ReadSoundFile(Path("alone.wav")).samples)
        << song;
  }

  // Two songs that would write the same file stop the run before it starts.
  options.render.songs = {Path("a.669"), Path("more/b.669"), Path("b.669")};
  folder_.WriteFile("b.669", Song(1, 2));
  diagnostics_.str("");
  EXPECT_EQ(host::RunRender(options, ProgramMain, diagnostics_, false), host::kHostErrorStatus);
  EXPECT_THAT(diagnostics_.str(), HasSubstr("would both be written to"));

  // A folder that cannot be made stops the run before it starts.
  options.render.songs = {Path("a.669")};
  options.render.output_dir = Path("a.669/out").string();
  diagnostics_.str("");
  EXPECT_EQ(host::RunRender(options, ProgramMain, diagnostics_, false), host::kHostErrorStatus);
  EXPECT_THAT(diagnostics_.str(),
              HasSubstr("cannot make the folder " + Path("a.669/out").string()));
}

// Every file a render writes is its own: a song's mix, its stems and the play list never fall on
// one name (a song a.1.669 and the first stem of a.669, a play list named as a song's file); the
// run stops before anything is written, naming both writers.
TEST_F(RenderTest, ARenderThatWouldWriteTwoOfItsFilesToOneNameStopsBeforeItStarts) {
  folder_.WriteFile("a.669", Song(1, 4));
  folder_.WriteFile("a.1.669", Song(2, 8));
  struct Case {
    const char* name;
    std::vector<const char*> songs;
    bool collection, stems;
    const char* playlist;  // under the folder; "" for none
    const char* says;
  };
  for (const Case& c : {
           Case{"a stem and a song",
                {"a.669", "a.1.669"},
                true,
                true,
                "",
                "a.669 (its channel 1) and "},
           Case{"the play list and a mix",
                {"a.669"},
                true,
                false,
                "out/a.wav",
                " and the play list --playlist-out would both be written to "},
           Case{"the play list and a stem",
                {"a.669"},
                false,
                true,
                "out/a.3.wav",
                "a.669 (its channel 3) and the play list --playlist-out"},
       }) {
    SCOPED_TRACE(c.name);
    host::HostOptions options = Options({});
    for (const char* song : c.songs) options.render.songs.push_back(Path(song));
    if (c.collection) {
      options.render.output_dir = Path("out").string();
    } else {
      options.render.output = Path("out/a.wav").string();
    }
    options.render.stems = c.stems;
    if (*c.playlist != '\0') options.render.playlist_out = Path(c.playlist).string();
    diagnostics_.str("");
    EXPECT_EQ(host::RunRender(options, ProgramMain, diagnostics_, false), host::kHostErrorStatus);
    EXPECT_THAT(diagnostics_.str(), HasSubstr(c.says));
    EXPECT_THAT(diagnostics_.str(), HasSubstr(" would both be written to "));
    EXPECT_FALSE(std::filesystem::exists(Path("out/a.wav")));
    EXPECT_FALSE(std::filesystem::exists(Path("out/a.1.wav")));
  }
}

}  // namespace
