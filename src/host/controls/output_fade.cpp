/*
 * Scales stereo frames by a linear gain on their way to next_. FadeOut and FadeIn only switch the
 * state; WriteFrames counts the ramp in frames and itself moves on to kSilent or kOpen, so a fade
 * advances only while frames are written.
 */
#include "host/controls/output_fade.h"

#include <algorithm>

namespace host {

void OutputFade::FadeOut() {
  if (state_ == State::kOpen) {
    state_ = State::kFalling;
    step_ = 0;
  } else if (state_ == State::kRising) {
    state_ = State::kFalling;
    // Mirrors the step so that the gain does not jump: 44 frames into a rise of 176 the gain is
    // 44, and a fall from step 132 starts at 176 - 132 = 44.
    step_ = ramp_frames_ - step_;
  }
}

void OutputFade::FadeIn() {
  if (state_ == State::kSilent) {
    state_ = State::kRising;
    step_ = 0;
  } else if (state_ == State::kFalling) {
    state_ = State::kRising;
    step_ = ramp_frames_ - step_;
  }
}

void OutputFade::WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) {
  if (state_ == State::kOpen) {
    if (next_ != nullptr) next_->WriteFrames(interleaved_stereo, frames, rate_hz);
    return;
  }
  const int64_t ramp = std::max<int64_t>(1, kRamp * rate_hz / platform::kNanosecondsPerSecond);
  if (ramp != ramp_frames_) {
    // When the rate changes in mid-ramp, the fraction already made is kept.
    step_ = ramp_frames_ == 0 ? 0 : step_ * ramp / ramp_frames_;
    ramp_frames_ = ramp;
  }
  faded_.resize(frames * 2);
  for (size_t frame = 0; frame < frames; ++frame) {
    int64_t gain = 0;  // of ramp_frames_
    if (state_ == State::kFalling) {
      gain = std::max<int64_t>(ramp_frames_ - step_, 0);
      if (++step_ >= ramp_frames_) state_ = State::kSilent;
    } else if (state_ == State::kRising) {
      gain = std::min(step_, ramp_frames_);
      if (++step_ >= ramp_frames_) state_ = State::kOpen;
    } else if (state_ == State::kOpen) {
      gain = ramp_frames_;
    }
    for (size_t side = 0; side < 2; ++side) {
      faded_[frame * 2 + side] =
          static_cast<int16_t>(interleaved_stereo[frame * 2 + side] * gain / ramp_frames_);
    }
  }
  if (next_ != nullptr) next_->WriteFrames(faded_.data(), frames, rate_hz);
}

}  // namespace host
