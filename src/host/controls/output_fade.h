// The card's output on its way to the audio device, ramped down to silence before a pause or a
// seek and up again after it, over kRamp, so that the cut does not click. Between ramps the
// frames pass untouched.
#pragma once

#include <cstdint>
#include <vector>

#include "gf1/audio_sink.h"
#include "platform/machine_time.h"

namespace host {

class OutputFade : public gf1::AudioSink {
 public:
  static constexpr platform::Nanoseconds kRamp = 4'000'000;

  // next: where the frames go on to; nullptr drops them.
  explicit OutputFade(gf1::AudioSink* next) : next_(next) {}

  // The frames of the next kRamp fall to silence, and those after stay silent until FadeIn.
  void FadeOut();
  // The frames of the next kRamp rise from silence (from where a fall had got to).
  void FadeIn();
  // Faded out all the way.
  bool silent() const { return state_ == State::kSilent; }

  void WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) override;

 private:
  enum class State : uint8_t { kOpen, kFalling, kSilent, kRising };

  gf1::AudioSink* next_;
  State state_ = State::kOpen;
  int64_t step_ = 0;  // frames of the ramp made
  int64_t ramp_frames_ = 0;
  std::vector<int16_t> faded_;
};

}  // namespace host
