#include "gf1/gf1_voice.h"

#include <algorithm>

#include "gf1/card_memory.h"
#include "gf1/gf1_registers.h"
#include "gf1/gf1_volume.h"

namespace gf1 {

namespace {

constexpr uint32_t kFractionBits = 9;
constexpr uint32_t kFractionMask = (1u << kFractionBits) - 1;

// The sample under `position` in 1/512 units: the byte there, interpolated towards the next
// byte in memory by the position's fraction. Range -65536..64769.
inline int32_t SampleAt(const uint8_t* memory, uint32_t position) {
  const uint32_t address = (position >> kFractionBits) & CardMemory::kAddressMask;
  const int32_t s0 = static_cast<int8_t>(memory[address]);
  const int32_t s1 = static_cast<int8_t>(memory[address + 1]);
  return s0 * 512 + (s1 - s0) * static_cast<int32_t>(position & kFractionMask);
}

// A sample in 1/512 units times a Q15 gain: 2^16 output units (a full-scale byte at gain 1.0
// is 127 x 256). It fits in 32 bits; the mixer rounds the frame's sum.
inline int32_t Scale(int32_t sample, int32_t gain_q15) {
  return sample * gain_q15;
}

}  // namespace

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

void Voice::AddSteadyFrame(const uint8_t* memory, int64_t& left, int64_t& right) const {
  const int32_t sample = SampleAt(memory, position_);
  left += Scale(sample, gain_left_);
  right += Scale(sample, gain_right_);
}

void Voice::Mix(const uint8_t* memory, int64_t* left, int64_t* right, uint32_t frames) {
  while (frames > 0) {
    const bool ramping = !ramp_control_.stopped();
    uint32_t run = ramping ? std::min(frames, ramp_countdown_) : frames;
    bool reaches_end = false;
    if (position_held()) {
      MixHeld(memory, left, right, run);
    } else {
      const uint32_t to_end = FramesToEnd(run);
      reaches_end = to_end <= run;
      if (reaches_end) run = to_end;
      MixMoving(memory, left, right, run);
    }
    left += run;
    right += run;
    frames -= run;
    if (reaches_end) PassEnd();
    if (ramping) {
      ramp_countdown_ -= run;
      if (ramp_countdown_ == 0) StepRamp();
    }
  }
}

void Voice::MixMoving(const uint8_t* memory, int64_t* left, int64_t* right, uint32_t frames) {
  const uint32_t step = frequency_ >> 1;
  const int32_t gain_left = gain_left_;
  const int32_t gain_right = gain_right_;
  uint32_t position = position_;
  for (uint32_t i = 0; i < frames; ++i) {
    const int32_t sample = SampleAt(memory, position);
    left[i] += Scale(sample, gain_left);
    right[i] += Scale(sample, gain_right);
    position += step;
  }
  position_ = position;
}

void Voice::MixHeld(const uint8_t* memory, int64_t* left, int64_t* right, uint32_t frames) const {
  int64_t frame_left = 0;
  int64_t frame_right = 0;
  AddSteadyFrame(memory, frame_left, frame_right);
  for (uint32_t i = 0; i < frames; ++i) {
    left[i] += frame_left;
    right[i] += frame_right;
  }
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

void Voice::StepRamp() {
  const int32_t increment = ramp_rate_.increment();
  int32_t volume = volume_;
  bool reached = false;
  if (ramp_control_.decreasing()) {
    const int32_t bound = ramp_start_ << 4;
    volume = std::max(volume - increment, 0);
    reached = volume <= bound;
    if (reached) volume = bound;
  } else {
    const int32_t bound = ramp_end_ << 4;
    volume = std::min(volume + increment, int32_t{kMaxVolume});
    reached = volume >= bound;
    if (reached) volume = bound;
  }
  volume_ = static_cast<uint16_t>(volume);
  if (reached) ramp_control_.raw |= RampControl::kStopped;
  ramp_countdown_ = ramp_rate_.period_frames();
  UpdateGains();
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
