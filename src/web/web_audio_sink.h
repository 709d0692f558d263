// The card's output into the page's WebAudio graph (page/card-output.js): frames as floats,
// converted to the output's rate when the card's differs (a linear interpolation; the card
// runs at 44.1 kHz with its 14 voices, the rate the page opens its audio at).
//
// Frames go to the worker's script when the program waits (Send), in one batch a slice (or of
// kBatch, 150 ms, more than a slice, while the program runs on without waiting), rather than
// every pacer period; it sends them on to the output with the wait. The pacer is shown kMargin less
// than is queued: that much more stays queued while the program waits its slice (browser.cpp) and
// for the output's bursts (it may play several render quanta at once). Like the SDL device's ring,
// the sink holds at most kMaxQueued; frames beyond are dropped (a load runs ahead of real time with
// a silent card).
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/live_audio_sink.h"

namespace web {

class WebAudioSink : public host::LiveAudioSink {
 public:
  static constexpr size_t kBatch = 6615;
  static constexpr platform::Nanoseconds kMargin = 100'000'000;
  static constexpr platform::Nanoseconds kMaxQueued = 250'000'000;

  void WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) override;
  // Hands the frames batched so far to the worker's script (before the program waits).
  void Send();
  platform::Nanoseconds queued() const override;
  // The frames taken so far, at the output's rate: those dropped are not counted, so this is
  // the number of the next frame the output will play.
  int64_t frames_taken() const { return taken_; }

 private:
  // Frames waiting here and in the page, in time.
  platform::Nanoseconds held() const;

  std::vector<float> batch_;  // interleaved, at the output's rate
  int64_t taken_ = 0;
  // Rate conversion: the position between the last input frame and the next one.
  double phase_ = 0;
  float last_[2] = {0, 0};
};

}  // namespace web
