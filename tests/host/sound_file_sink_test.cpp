// Sound files written by the sinks read back frame for frame; the executable's own WAV files
// are the bytes libsndfile writes.
#include "host/sound_module/sound_file_sink.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/core/output_file.h"
#include "host/sound/sound_files.h"
#include "host/sound/wav_file_sink.h"
#include "support/temp_folder.h"

// libsndfile 1.2.0 writes an Ogg Vorbis file's headers with its first frames; when that write
// fails, as the tests below make it, sf_close leaves the Vorbis encoder's state allocated.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name LeakSanitizer asks for
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libvorbis.so\nleak:libvorbisenc.so\nleak:libogg.so\n";
}

namespace gf1_test {
namespace {

// Returns the samples interleaved, or none if the file cannot be opened. Callers pass a zeroed
// `info`, which libsndfile expects when reading a format with its own header; sf_open then fills
// it in.
std::vector<int16_t> ReadBack(const std::filesystem::path& path, SF_INFO& info) {
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return {};
  std::vector<int16_t> samples(static_cast<size_t>(info.frames * info.channels));
  // Counts frames, not samples, so a stereo file fills two values for each.
  sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

// `count` frames: left i x left_step, right -i x right_step (wrapping).
std::vector<int16_t> Frames(int count, int left_step, int right_step) {
  std::vector<int16_t> frames;
  for (int i = 0; i < count; ++i) {
    // The cast keeps the low 16 bits: with a step of 7, frame 4681 gives 32767 and frame 4682
    // gives 32774, stored as -32762.
    frames.push_back(static_cast<int16_t>(i * left_step));
    frames.push_back(static_cast<int16_t>(-i * right_step));
  }
  return frames;
}

TEST(SoundFileSink, WritesSixteenBitStereoAtTheCardsRate) {
  test_support::TempFolder folder;
  const std::vector<int16_t> frames = Frames(40000, 7, 3);  // more than one buffer's worth
  for (const char* name : {"out.wav", "OUT.FLAC"}) {
    SCOPED_TRACE(name);
    const auto path = folder.path() / name;
    {
      host::OutputFile file(path);
      host::SoundFileSink sink(file, host::LowerCaseSuffix(path), 44100);
      sink.WriteFrames(frames.data(), 1, 44100);
      sink.WriteFrames(frames.data() + 2, frames.size() / 2 - 1, 44100);
      sink.Finish();
      file.Commit();
    }
    SF_INFO info{};
    EXPECT_EQ(ReadBack(path, info), frames);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
  }
}

// A file in memory whose write number `failing` (from 0) fails, as on a full disk.
class FullDisk : public host::ByteOutput {
 public:
  explicit FullDisk(size_t failing = SIZE_MAX) : failing_(failing) {}
  void WriteAt(uint64_t, const void*, size_t) override {
    if (writes_++ == failing_) throw host::OutputError("cannot write out: No space left on device");
  }
  const std::string& name() const override { return name_; }
  size_t writes() const { return writes_; }

 private:
  size_t failing_;
  size_t writes_ = 0;
  std::string name_ = "out";
};

// Our WAV, and the formats of the installed libsndfile.
std::vector<std::string> Formats() {
  std::vector<std::string> formats = {"wav"};
  for (const std::string& suffix : host::WritableSoundSuffixes()) {
    if (suffix != "wav") formats.push_back(suffix);
  }
  return formats;
}

std::unique_ptr<host::SoundFileWriter> Writer(host::ByteOutput& file, const std::string& suffix) {
  if (suffix == "wav") return std::make_unique<host::WavFileSink>(file, 44100);
  return std::make_unique<host::SoundFileSink>(file, suffix, 44100);
}

// Each format made to fail at its first, a middle and its last write: the call that made the
// write says so, the last one's being Finish.
TEST(SoundFileWriters, AFailedWriteIsReportedTheLastOneByFinish) {
  const std::vector<int16_t> frames = Frames(40000, 7, 3);
  for (const std::string& suffix : Formats()) {
    SCOPED_TRACE(suffix);
    FullDisk counted;
    {
      const auto writer = Writer(counted, suffix);
      writer->WriteFrames(frames.data(), frames.size() / 2, 44100);
      writer->Finish();
    }
    const size_t writes = counted.writes();
    ASSERT_GT(writes, 2u);
    for (const size_t failing : {size_t{0}, writes / 2, writes - 1}) {
      SCOPED_TRACE("write " + std::to_string(failing) + " of " + std::to_string(writes));
      FullDisk disk(failing);
      std::string fault;
      bool finishing = false;
      try {
        const auto writer = Writer(disk, suffix);
        writer->WriteFrames(frames.data(), frames.size() / 2, 44100);
        finishing = true;
        writer->Finish();
      } catch (const std::runtime_error& error) {
        fault = error.what();
      }
      EXPECT_EQ(fault, "cannot write out: No space left on device");
      EXPECT_TRUE(finishing || failing != writes - 1);
    }
  }
}

TEST(SoundFileWriters, RefuseFramesAtAnotherRate) {
  const std::vector<int16_t> frames = Frames(100, 7, 3);
  for (const std::string& suffix : Formats()) {
    SCOPED_TRACE(suffix);
    FullDisk file;
    const auto writer = Writer(file, suffix);
    writer->WriteFrames(frames.data(), 50, 44100);
    try {
      writer->WriteFrames(frames.data(), 50, 19293);  // the rate of all 32 voices
      ADD_FAILURE() << "wrote frames at another rate";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(),
                   "cannot write out: the card's mixing rate changed from 44100 Hz to 19293 Hz, "
                   "and a sound file holds one rate");
    }
  }
}

TEST(SoundFileSink, RefusesFilesItCannotWrite) {
  test_support::TempFolder folder;
  {
    host::OutputFile file(folder.path() / "out.aiff");
    EXPECT_THROW(host::SoundFileSink(file, "aiff", 44100), std::runtime_error);
  }
  EXPECT_THROW(host::OpenSoundFile(folder.path() / "missing" / "out.wav", 44100),
               std::runtime_error);
  // A sound file that is not finished leaves nothing.
  {
    const std::unique_ptr<host::SoundFileWriter> sink =
        host::OpenSoundFile(folder.path() / "unfinished.wav", 44100);
    const int16_t frame[2] = {1, 2};
    sink->WriteFrames(frame, 1, 44100);
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// The other formats come from the sound module, which a test binary has none of beside it.
TEST(SoundFiles, OtherFormatsNeedTheSoundModule) {
  test_support::TempFolder folder;
  try {
    host::OpenSoundFile(folder.path() / "out.flac", 44100);
    FAIL() << "loaded a sound module beside the test";
  } catch (const std::runtime_error& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("the sound-file writers cannot be loaded"), std::string::npos)
        << message;
    // Just the end of the path is compared, since what precedes it depends on where the test runs.
    EXPECT_NE(message.find("/zunda/zunda-sound.so: not there"), std::string::npos) << message;
  }
}

std::vector<char> Bytes(const std::filesystem::path& path) {
  // Binary mode and stream-buffer iterators keep every byte, whitespace included.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WavFileSink, WritesTheBytesLibsndfileWrites) {
  test_support::TempFolder folder;
  const std::vector<int16_t> frames = Frames(50000, 7919, 31);  // more than one buffer's worth
  // Frames in pieces of every size, none, and a rate of a card with all 32 voices active.
  for (const auto& [rate, count] :
       {std::pair<uint32_t, size_t>{44100, 50000}, {19293, 777}, {44100, 1}, {44100, 0}}) {
    SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(count) + " frames");
    const auto ours = folder.path() / "ours.WAV";
    const auto theirs = folder.path() / "theirs.wav";
    {
      const std::unique_ptr<host::SoundFileWriter> sink = host::OpenSoundFile(ours, rate);
      host::OutputFile file(theirs);
      host::SoundFileSink reference(file, "wav", rate);
      for (size_t done = 0, piece = 1; done < count; done += piece, piece = piece * 3 + 1) {
        piece = std::min(piece, count - done);
        sink->WriteFrames(frames.data() + 2 * done, piece, rate);
        reference.WriteFrames(frames.data() + 2 * done, piece, rate);
      }
      sink->Finish();
      reference.Finish();
      file.Commit();
    }
    EXPECT_EQ(Bytes(ours), Bytes(theirs));
  }
}

TEST(WavFileSink, RefusesToGrowPastFourGibibytes) {
  test_support::TempFolder folder;
  host::OutputFile file(folder.path() / "long.wav");
  host::WavFileSink sink(file, 44100);
  const int16_t frame[2] = {1, 2};
  sink.WriteFrames(frame, 1, 44100);
  // The count is refused before any frame is read.
  EXPECT_THROW(sink.WriteFrames(frame, size_t{1} << 30, 44100), std::runtime_error);
  sink.WriteFrames(frame, 1, 44100);
}

// Takes sample indices, not frames, with `to` excluded; `from` must be below `to`, or the division
// has no meaningful count.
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
      host::OutputFile file(path);
      host::SoundFileSink sink(file, suffix, 44100);
      sink.WriteFrames(frames.data(), kFrames, 44100);
      sink.Finish();
      file.Commit();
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
