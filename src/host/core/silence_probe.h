// An audio sink in front of another (or of none) that notes whether the card has been silent:
// the live session lets the machine run ahead of real time while it is (a load).
#pragma once

#include "gf1/audio_sink.h"

namespace host {

class SilenceProbe : public gf1::AudioSink {
 public:
  // next: where the frames go on to; nullptr drops them.
  explicit SilenceProbe(gf1::AudioSink* next) : next_(next) {}

  // True when every frame written since the last call was silence.
  bool TakeSilence() {
    const bool silent = silent_;
    silent_ = true;
    return silent;
  }

  void WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) override {
    for (size_t i = 0; i < frames * 2 && silent_; ++i) silent_ = interleaved_stereo[i] == 0;
    if (next_ != nullptr) next_->WriteFrames(interleaved_stereo, frames, rate_hz);
  }

 private:
  gf1::AudioSink* next_;
  bool silent_ = true;
};

}  // namespace host
