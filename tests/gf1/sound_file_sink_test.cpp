// Sound files written by the sink read back frame for frame.
#include "gf1/sound_file_sink.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <stdexcept>
#include <vector>

#include "support/temp_folder.h"

namespace gf1_test {
namespace {

// Returns interleaved samples and fills info. A file that will not open gives an empty vector,
// which then fails the comparison with the written frames.
std::vector<int16_t> ReadBack(const std::filesystem::path& path, SF_INFO& info) {
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return {};
  // libsndfile counts frames, one sample for each channel, so a stereo file needs two values a
  // frame.
  std::vector<int16_t> samples(static_cast<size_t>(info.frames * info.channels));
  sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

TEST(SoundFileSink, WritesSixteenBitStereoAtTheCardsRate) {
  test_support::TempFolder folder;
  std::vector<int16_t> frames;
  for (int i = 0; i < 40000; ++i) {  // more than one buffer's worth
    // Left and right run at different slopes, so swapped channels would show. The cast wraps: i =
    // 4682 gives 32774, stored as -32762.
    frames.push_back(static_cast<int16_t>(i * 7));
    frames.push_back(static_cast<int16_t>(-i * 3));
  }
  for (const char* name : {"out.wav", "OUT.FLAC"}) {
    SCOPED_TRACE(name);
    const auto path = folder.path() / name;
    {
      // The inner scope destroys the sink before ReadBack opens the file.
      gf1::SoundFileSink sink(path, 44100);
      sink.WriteFrames(frames.data(), 1, 44100);
      // One frame is two values, so this resumes at frame 1 with the other 39999.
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
  EXPECT_THROW(gf1::SoundFileSink(folder.path() / "missing" / "out.wav", 44100),
               std::runtime_error);
  EXPECT_THROW(gf1::SoundFileSink(folder.path() / "out.mp3", 44100), std::runtime_error);
}

}  // namespace
}  // namespace gf1_test
