// An audio sink that writes a 16-bit stereo sound file through libsndfile: WAV or FLAC, chosen
// by the file name's suffix (.wav, .flac; any case). The file's rate is fixed when it is opened;
// frames arriving at another rate are written as they are.
#pragma once

#include <filesystem>
#include <vector>

#include "gf1/audio_sink.h"

struct sf_private_tag;  // libsndfile's SNDFILE

namespace gf1 {

class SoundFileSink : public AudioSink {
 public:
  // Throws std::runtime_error naming the file when it cannot be created or its suffix is
  // neither .wav nor .flac.
  SoundFileSink(const std::filesystem::path& path, uint32_t rate_hz);
  ~SoundFileSink() override;
  SoundFileSink(const SoundFileSink&) = delete;
  SoundFileSink& operator=(const SoundFileSink&) = delete;

  // Throws std::runtime_error when the file cannot be written.
  void WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) override;

 private:
  void Flush();

  std::filesystem::path path_;
  sf_private_tag* file_ = nullptr;
  std::vector<int16_t> buffer_;  // interleaved frames not yet written
};

}  // namespace gf1
