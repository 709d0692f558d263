// A sound file being written: the card's frames at the one rate the file holds, then an explicit
// end that reports whether every write, the last ones included, reached the file.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "gf1/audio_sink.h"

namespace host {

class SoundFileWriter : public gf1::AudioSink {
 public:
  // Throws std::runtime_error naming the file when the frames cannot be written, or when they
  // come at another rate than the file's.
  void WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) override = 0;
  // Writes what is still held back and completes the file. Throws std::runtime_error naming the
  // file when that fails. A sound file (sound_files.h) destroyed without it leaves no file.
  virtual void Finish() = 0;
};

// Refuses frames at rate_hz for a file of file_rate_hz: a file's header holds one rate.
inline void CheckFrameRate(const std::string& name, uint32_t file_rate_hz, uint32_t rate_hz) {
  if (rate_hz == file_rate_hz) return;
  throw std::runtime_error("cannot write " + name + ": the card's mixing rate changed from " +
                           std::to_string(file_rate_hz) + " Hz to " + std::to_string(rate_hz) +
                           " Hz, and a sound file holds one rate");
}

}  // namespace host
