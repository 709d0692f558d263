#include "gf1/gf1_voice.h"

#include <algorithm>

#include "gf1/card_memory.h"
#include "gf1/gf1_registers.h"
#include "gf1/gf1_volume.h"
#include "gf1/sample_run.h"

namespace gf1 {

void Voice::Reset() {
  control_.raw = VoiceControl::kStopped;
  ramp_control_.raw = RampControl::kStopped;
  volume_ = 0;
  pan_ = 7;
  ramp_countdown_ = 1;
  UpdatePan();
}

void Voice::Write(uint8_t number, uint16_t value) {
  const auto byte = static_cast<uint8_t>(value);
  switch (number) {
    case reg::kVoiceControl:
      // Writing the stop bit also sets the stopped bit.
      control_.raw = static_cast<uint8_t>(byte | ((byte & VoiceControl::kStop) >> 1));
      break;
    case reg::kFrequency:
      frequency_ = value;
      break;
    case reg::kStartHigh:
      loop_start_.high = value;
      break;
    case reg::kStartLow:
      loop_start_.low = value;
      break;
    case reg::kEndHigh:
      end_.high = value;
      break;
    case reg::kEndLow:
      end_.low = value;
      break;
    case reg::kRampRate:
      ramp_rate_.raw = byte;
      break;
    case reg::kRampStart:
      ramp_start_ = byte;
      break;
    case reg::kRampEnd:
      ramp_end_ = byte;
      break;
    case reg::kVolume:
      volume_ = value >> 4;
      UpdateGains();
      break;
    case reg::kPositionHigh:
      position_ = (position_ & 0xFFFFu) | (uint32_t{value & 0x1FFFu} << 16);
      break;
    case reg::kPositionLow:
      position_ = (position_ & ~0xFFFFu) | value;
      break;
    case reg::kPan:
      pan_ = byte;
      UpdatePan();
      break;
    case reg::kRampControl:
      ramp_control_.raw = byte;
      ramp_countdown_ = ramp_rate_.period_frames();
      break;
    default:
      break;
  }
}

uint16_t Voice::Read(uint8_t number) const {
  switch (number) {
    case reg::kVoiceControl:
      return control_.raw;
    case reg::kFrequency:
      return frequency_;
    case reg::kStartHigh:
      return loop_start_.high;
    case reg::kStartLow:
      return loop_start_.low;
    case reg::kEndHigh:
      return end_.high;
    case reg::kEndLow:
      return end_.low;
    case reg::kRampRate:
      return ramp_rate_.raw;
    case reg::kRampStart:
      return ramp_start_;
    case reg::kRampEnd:
      return ramp_end_;
    case reg::kVolume:
      return static_cast<uint16_t>(volume_ << 4);
    case reg::kPositionHigh:
      return static_cast<uint16_t>(position_ >> 16);
    case reg::kPositionLow:
      return static_cast<uint16_t>(position_);
    case reg::kPan:
      return pan_;
    case reg::kRampControl:
      return ramp_control_.raw;
    default:
      return 0;
  }
}

bool Voice::position_held() const {
  return control_.stopped() || (frequency_ >> 1 == 0 && position_ < end_.position());
}

uint32_t Voice::FramesToEnd(uint32_t frames) const {
  const uint32_t end = end_.position();
  if (position_ >= end) return 1;
  const uint32_t step = frequency_ >> 1;
  const uint32_t distance = end - position_;
  if (distance > uint64_t{frames} * step) return kNoEnd;  // beyond this run
  return (distance + step - 1) / step;
}

int32_t Voice::SampleNow(const uint8_t* memory) const {
  return SampleAt(memory, position_);
}

void Voice::RenderSamples(const uint8_t* memory, int32_t* samples, uint32_t frames) {
  while (frames > 0) {
    if (position_held()) {
      std::fill_n(samples, frames, SampleNow(memory));
      return;
    }
    const uint32_t to_end = FramesToEnd(frames);
    const uint32_t run = std::min(frames, to_end);
    const uint32_t step = frequency_ >> 1;
    // Inside the run the position stays below End, so below 2^29.
    RenderSampleRun(memory, position_, step, samples, run);
    position_ += run * step;
    samples += run;
    frames -= run;
    if (to_end == run) PassEnd();
  }
}

bool Voice::RenderRampGains(double* left, double* right, uint32_t frames) {
  if (ramp_control_.stopped()) return false;
  // Rising, the ramp ends when V reaches or passes the end bound, falling when it reaches or
  // passes the start bound; V's limits 0 and FFFh lie past either bound, so they never bind.
  const bool decreasing = ramp_control_.decreasing();
  const int32_t increment = ramp_rate_.increment();
  const int32_t delta = decreasing ? -increment : increment;
  const int32_t bound = (decreasing ? ramp_start_ : ramp_end_) << 4;
  const int32_t sense = decreasing ? -1 : 1;  // reached when sense x (V - bound) >= 0
  const uint32_t period = ramp_rate_.period_frames();
  int32_t volume = volume_;
  uint32_t countdown = ramp_countdown_;
  auto gain_left = static_cast<double>(gain_left_);
  auto gain_right = static_cast<double>(gain_right_);
  uint32_t i = 0;
  while (i < frames) {
    left[i] = gain_left;
    right[i] = gain_right;
    ++i;
    if (--countdown > 0) continue;
    countdown = period;
    volume += delta;
    const bool reached = sense * (volume - bound) >= 0;
    if (reached) volume = bound;
    gain_left = CombinedGainQ15(static_cast<uint16_t>(volume), pan_left_q16_);
    gain_right = CombinedGainQ15(static_cast<uint16_t>(volume), pan_right_q16_);
    if (reached) {
      ramp_control_.raw |= RampControl::kStopped;
      break;
    }
  }
  std::fill(left + i, left + frames, gain_left);
  std::fill(right + i, right + frames, gain_right);
  volume_ = static_cast<uint16_t>(volume);
  ramp_countdown_ = countdown;
  UpdateGains();
  return true;
}

void Voice::PassEnd() {
  const uint32_t end = end_.position();
  if (!control_.looping()) {
    control_.raw |= VoiceControl::kStopped;
    position_ = end;
    return;
  }
  const uint32_t loop_start = loop_start_.position();
  position_ = end > loop_start ? loop_start + (position_ - end) % (end - loop_start) : loop_start;
}

void Voice::UpdatePan() {
  const uint32_t p = pan_ & 0x0Fu;
  pan_left_q16_ = PanGainQ16(15 - p);
  pan_right_q16_ = PanGainQ16(p);
  UpdateGains();
}

void Voice::UpdateGains() {
  gain_left_ = CombinedGainQ15(volume_, pan_left_q16_);
  gain_right_ = CombinedGainQ15(volume_, pan_right_q16_);
}

}  // namespace gf1
