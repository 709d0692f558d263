// An audio sink that keeps every frame, for tests and measurements.
#pragma once

#include <vector>

#include "gf1/audio_sink.h"

namespace gf1 {

class MemorySink : public AudioSink {
 public:
  void WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) override;

  size_t frames() const { return samples_.size() / 2; }
  int16_t left(size_t frame) const { return samples_[2 * frame]; }
  int16_t right(size_t frame) const { return samples_[2 * frame + 1]; }
  const std::vector<int16_t>& samples() const { return samples_; }  // interleaved
  uint32_t rate_hz() const { return rate_hz_; }                     // of the last frames written
  void Clear() { samples_.clear(); }

 private:
  std::vector<int16_t> samples_;
  uint32_t rate_hz_ = 0;
};

}  // namespace gf1
