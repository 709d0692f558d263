// The card's output into the page's WebAudio graph (page/card-output.js): frames as floats,
// converted to the output's rate when the card's differs (a linear interpolation; the card
// runs at 44.1 kHz with its 14 voices, the rate the page opens its audio at).
#pragma once

#include <cstdint>
#include <vector>

#include "host/live_audio_sink.h"

namespace web {

class WebAudioSink : public host::LiveAudioSink {
 public:
  void WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) override;
  platform::Nanoseconds queued() const override;

 private:
  std::vector<float> converted_;
  // Rate conversion: the position between the last input frame and the next one.
  double phase_ = 0;
  float last_[2] = {0, 0};
};

}  // namespace web
