// An audio sink that writes a 16-bit stereo sound file through libsndfile, in the format the
// file name's suffix names (any case): .wav, .flac, .ogg (Vorbis), .opus (Ogg Opus), .mp3, as
// far as the installed libsndfile writes them. Opus takes only 48 kHz, so frames at another rate
// are resampled for it (libsamplerate); every other format keeps the card's rate. WAV and FLAC
// hold the frames exactly; the lossy formats are encoded from floats. The file's
// rate is fixed when it is opened; frames arriving at another rate are written as they are.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gf1/audio_sink.h"

struct sf_private_tag;  // libsndfile's SNDFILE

namespace host {

// The suffixes (without the point, in lower case) of the formats this libsndfile writes.
std::vector<std::string> WritableSoundSuffixes();

class SoundFileSink : public gf1::AudioSink {
 public:
  // Throws std::runtime_error naming the file when it cannot be created or its suffix names no
  // format that can be written.
  SoundFileSink(const std::filesystem::path& path, uint32_t rate_hz);
  ~SoundFileSink() override;
  SoundFileSink(const SoundFileSink&) = delete;
  SoundFileSink& operator=(const SoundFileSink&) = delete;

  // Throws std::runtime_error when the file cannot be written.
  void WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) override;

 private:
  class Resampler;
  void Flush(bool last);

  std::filesystem::path path_;
  sf_private_tag* file_ = nullptr;
  bool lossy_ = false;                    // written as floats
  std::unique_ptr<Resampler> resampler_;  // only when the file's rate is not the card's
  std::vector<int16_t> buffer_;           // interleaved frames not yet written
  std::vector<float> floats_;
  std::vector<float> resampled_;
};

}  // namespace host
