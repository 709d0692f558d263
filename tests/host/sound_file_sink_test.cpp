// Sound files written by the sink read back frame for frame.
#include "host/sound_file_sink.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace gf1_test {
namespace {

std::vector<int16_t> ReadBack(const std::filesystem::path& path, SF_INFO& info) {
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return {};
  std::vector<int16_t> samples(static_cast<size_t>(info.frames * info.channels));
  sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

TEST(SoundFileSink, WritesSixteenBitStereoAtTheCardsRate) {
  test_support::TempFolder folder;
  std::vector<int16_t> frames;
  for (int i = 0; i < 40000; ++i) {  // more than one buffer's worth
    frames.push_back(static_cast<int16_t>(i * 7));
    frames.push_back(static_cast<int16_t>(-i * 3));
  }
  for (const char* name : {"out.wav", "OUT.FLAC"}) {
    SCOPED_TRACE(name);
    const auto path = folder.path() / name;
    {
      host::SoundFileSink sink(path, 44100);
      sink.WriteFrames(frames.data(), 1, 44100);
      sink.WriteFrames(frames.data() + 2, frames.size() / 2 - 1, 44100);
    }
    SF_INFO info{};
    EXPECT_EQ(ReadBack(path, info), frames);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
  }
}

TEST(SoundFileSink, RefusesFilesItCannotWrite) {
  test_support::TempFolder folder;
  EXPECT_THROW(host::SoundFileSink(folder.path() / "missing" / "out.wav", 44100),
               std::runtime_error);
  EXPECT_THROW(host::SoundFileSink(folder.path() / "out.aiff", 44100), std::runtime_error);
}

double Rms(const std::vector<int16_t>& samples, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

// The lossy formats keep a tone's level and length; Opus at 48 kHz, the others at the card's.
TEST(SoundFileSink, LossyFormatsKeepTheLevelAndTheLength) {
  test_support::TempFolder folder;
  constexpr int kFrames = 44100;
  std::vector<int16_t> frames;
  for (int i = 0; i < kFrames; ++i) {
    const auto v = static_cast<int16_t>(3000 * std::sin(2 * M_PI * 440 * i / 44100.0));
    frames.insert(frames.end(), {v, v});
  }
  const double level = Rms(frames, 0, frames.size());
  const std::vector<std::string> suffixes = host::WritableSoundSuffixes();
  for (const char* suffix : {"ogg", "opus", "mp3"}) {
    if (std::find(suffixes.begin(), suffixes.end(), suffix) == suffixes.end()) continue;
    SCOPED_TRACE(suffix);
    const auto path = folder.path() / (std::string("tone.") + suffix);
    {
      host::SoundFileSink sink(path, 44100);
      sink.WriteFrames(frames.data(), kFrames, 44100);
    }
    SF_INFO info{};
    const std::vector<int16_t> back = ReadBack(path, info);
    const int rate = std::string(suffix) == "opus" ? 48000 : 44100;
    EXPECT_EQ(info.samplerate, rate);
    EXPECT_NEAR(static_cast<double>(info.frames), rate, rate / 100.0);
    ASSERT_GT(back.size(), 4000u);
    EXPECT_NEAR(Rms(back, 2000, back.size() - 2000), level, level * 0.05);
  }
}

}  // namespace
}  // namespace gf1_test
