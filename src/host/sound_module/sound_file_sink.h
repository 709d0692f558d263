// A sound file writer of 16-bit stereo through libsndfile, in the format a suffix names: wav,
// flac, ogg (Vorbis), opus (Ogg Opus), mp3, as far as the installed libsndfile writes them.
// Opus takes only 48 kHz, so the card's frames are resampled for it (libsamplerate); every other
// format keeps the card's rate, the one rate a file holds. WAV and FLAC hold the frames exactly;
// the lossy formats are encoded from floats. Every byte libsndfile writes goes through the
// writer to its ByteOutput, so that no failed write, the last ones of Finish included, goes
// unseen. The tags go in with libsndfile's strings, and then, in a finished file that has a path,
// are written again by TagLib (sound_file_tags.h), which writes them all as they should be.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/output_file.h"
#include "host/core/sound_tags.h"
#include "host/process/sound_file_writer.h"

struct sf_private_tag;  // libsndfile's SNDFILE

namespace host {

// The suffixes (without the point, in lower case) of the formats this libsndfile writes.
std::vector<std::string> WritableSoundSuffixes();

class SoundFileSink : public SoundFileWriter {
 public:
  // Writes into `file`, which outlives the writer. Throws std::runtime_error naming the file
  // when it cannot be started or `suffix` (lower case, no point) names no format that can be
  // written.
  SoundFileSink(ByteOutput& file, std::string_view suffix, uint32_t rate_hz,
                const SoundTags& tags = {});
  ~SoundFileSink() override;
  SoundFileSink(const SoundFileSink&) = delete;
  SoundFileSink& operator=(const SoundFileSink&) = delete;

  // Throws std::runtime_error when the file cannot be written or the frames come at another
  // rate.
  void WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) override;
  void Finish() override;

 private:
  class Resampler;
  struct Io;
  void Flush(bool last);
  // Throws the first fault of the writes so far.
  void CheckWrites() const;

  ByteOutput& output_;
  std::string suffix_;
  SoundTags tags_;
  std::unique_ptr<Io> io_;  // libsndfile's view of output_
  uint32_t rate_hz_;
  sf_private_tag* file_ = nullptr;
  bool lossy_ = false;                    // written as floats
  std::unique_ptr<Resampler> resampler_;  // only when the file's rate is not the card's
  std::vector<int16_t> buffer_;           // interleaved frames not yet written
  std::vector<float> floats_;
  std::vector<float> resampled_;
};

}  // namespace host
