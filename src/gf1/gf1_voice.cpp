/*
 * Turns register writes into the samples and gains of one voice: the writes set a position, its
 * step and a volume ramp, and rendering walks the position through card memory while the ramp
 * changes the cached gains. Position and ramp share no state, so each is rendered or skipped on
 * its own. Samples come in runs cut at End, where PassEnd picks the next position; short loops
 * take a separate path. Advance reaches the same state by arithmetic instead of frame by frame, so
 * a change to the stepping rules has to be made in both places.
 */
#include "gf1/gf1_voice.h"

#include <algorithm>

#include "gf1/gf1_global_registers.h"
#include "gf1/gf1_memory.h"
#include "gf1/gf1_volume.h"
#include "gf1/sample_run.h"

namespace gf1 {

// The frequency, the addresses, the ramp's rate and bounds and the position keep their values.
// UpdatePan comes last because it derives the gains from the volume and pan set above it.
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
    case reg::kFrequencyControl:
      frequency_ = value;
      break;
    case reg::kLoopStartHigh:
      loop_start_.high = value;
      break;
    case reg::kLoopStartLow:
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
    case reg::kCurrentVolume:
      // V sits in the top 12 bits of the register: FFF0h gives V = FFFh. The low four bits are
      // dropped and read back as 0.
      volume_ = value >> 4;
      UpdateGains();
      break;
    case reg::kCurrentAddressHigh:
      // Replaces position bits 28..16 and keeps the lower half, so the two halves can be written
      // in either order. The mask holds the position to 29 bits.
      position_ = (position_ & 0xFFFFu) | (uint32_t{value & 0x1FFFu} << 16);
      break;
    case reg::kCurrentAddressLow:
      // All 9 fraction bits are kept here, whereas the loop and end addresses drop bits 4..0.
      position_ = (position_ & ~0xFFFFu) | value;
      break;
    case reg::kPanPosition:
      pan_ = byte;
      UpdatePan();
      break;
    case reg::kRampControl:
      ramp_control_.raw = byte;
      // The countdown takes the interval in force now, so the rate has to be written before this
      // register.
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
    case reg::kFrequencyControl:
      return frequency_;
    case reg::kLoopStartHigh:
      return loop_start_.high;
    case reg::kLoopStartLow:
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
    case reg::kCurrentVolume:
      return static_cast<uint16_t>(volume_ << 4);
    case reg::kCurrentAddressHigh:
      return static_cast<uint16_t>(position_ >> 16);
    case reg::kCurrentAddressLow:
      return static_cast<uint16_t>(position_);
    case reg::kPanPosition:
      return pan_;
    case reg::kRampControl:
      return ramp_control_.raw;
    default:
      return 0;
  }
}

// Rounds up, since the position may step over End: distance 1000 at step 512 gives 1511 / 512 = 2
// frames, landing 24 past it. A position already at or past End still plays one frame before the
// boundary is handled. The step cannot be 0 at the division, because callers test position_held()
// beforehand.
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

void Voice::RenderSamples(const CardMemory& card_memory, int32_t* samples, uint32_t frames) {
  const uint8_t* memory = card_memory.bytes();
  while (frames > 0) {
    // Tested again after each run, since PassEnd may have stopped the voice or parked it at
    // LoopStart.
    if (position_held()) {
      std::fill_n(samples, frames, SampleNow(memory));
      return;
    }
    if (in_short_loop()) {
      const uint32_t run = RenderShortLoop(card_memory, samples, frames);
      samples += run;
      frames -= run;
      continue;
    }
    const uint32_t to_end = FramesToEnd(frames);
    const uint32_t run = std::min(frames, to_end);
    const uint32_t step = frequency_ >> 1;
    // Inside the run the position stays below End, so below 2^29.
    RenderSampleRun(memory, position_, step, samples, run);
    position_ += run * step;
    samples += run;
    frames -= run;
    // A run cut short by the frame count leaves the position before End, so the boundary waits for
    // a later call.
    if (to_end == run) PassEnd();
  }
}

// The order of the tests matters: once the position is known to lie between the bounds, end -
// loop_start cannot wrap. Bounds with a fraction are refused because the unrolled copy is prepared
// from whole bytes.
bool Voice::in_short_loop() const {
  const uint32_t loop_start = loop_start_.position();
  const uint32_t end = end_.position();
  return control_.looping() && loop_start <= position_ && position_ < end &&
         ((loop_start | end) & kFractionMask) == 0 &&
         end - loop_start < UnrolledLoop::kMinEntries << kFractionBits;
}

uint32_t Voice::RenderShortLoop(const CardMemory& memory, int32_t* samples, uint32_t frames) {
  const uint32_t loop_start = loop_start_.position();
  const uint32_t length = end_.position() - loop_start;
  unrolled_loop_.Prepare(memory, loop_start >> kFractionBits, length >> kFractionBits);
  // The position from the loop's start; the copy repeats the loop, so the position runs on
  // over it unwrapped, and wraps once at the end of the run.
  const uint32_t from_start = position_ - loop_start;
  const uint32_t step = frequency_ >> 1;
  // Counts the frames whose positions fall inside the copy, including the one at from_start: with
  // 4096 positions, from_start 0 and step 1000, 4095 / 1000 + 1 = 5 frames, at 0 to 4000.
  const auto run = static_cast<uint32_t>(
      std::min<uint64_t>(frames, (unrolled_loop_.positions() - 1 - from_start) / step + 1));
  unrolled_loop_.RenderRun(from_start, step, samples, run);
  position_ = loop_start + static_cast<uint32_t>((from_start + uint64_t{run} * step) % length);
  return run;
}

// The division rounds up: distance 100 at increment 30 takes 4 updates, the last overshooting. A
// ramp already at or past its bound still needs one update to end, and an increment of 0 never
// gets there.
uint32_t Voice::RampUpdatesToBound() const {
  // Rising, the ramp ends when V reaches or passes the end bound, falling when it reaches or
  // passes the start bound; V's limits 0 and FFFh lie past either bound, so they never bind.
  const int32_t bound = ramp_bound();
  const int32_t distance = ramp_control_.decreasing() ? volume_ - bound : bound - volume_;
  const int32_t increment = ramp_rate_.increment();
  if (distance <= 0) return 1;
  if (increment == 0) return UINT32_MAX;
  return static_cast<uint32_t>((distance + increment - 1) / increment);
}

uint32_t Voice::FramesUntilRampEnds() const {
  if (ramp_control_.stopped()) return UINT32_MAX;
  const uint32_t updates = RampUpdatesToBound();
  if (updates == UINT32_MAX) return UINT32_MAX;
  // The first update comes when the current countdown runs out, the others a full interval apart:
  // countdown 3, interval 8 and 4 updates give 3 + 24 = 27 frames.
  return ramp_countdown_ + (updates - 1) * ramp_rate_.period_frames();
}

bool Voice::RenderRunningRamp(int32_t* left, int32_t* right, uint32_t frames) {
  const int32_t increment = ramp_rate_.increment();
  const int32_t delta = ramp_control_.decreasing() ? -increment : increment;
  const uint32_t period = ramp_rate_.period_frames();
  uint32_t updates = RampUpdatesToBound();  // the last one lands on the bound
  uint32_t i = 0;
  while (i < frames && !ramp_control_.stopped()) {
    if (period == 1) {
      // An update after every frame: frame i + j plays V + j x delta until the bound.
      const uint32_t run = std::min(frames - i, updates);
      const int32_t volume = volume_;
      const uint32_t pan_left = pan_left_q16_;
      const uint32_t pan_right = pan_right_q16_;
      for (uint32_t j = 0; j < run; ++j) {
        // j stays below the updates left, so no volume played here has passed the bound; an
        // overshoot can appear only in volume_ after the run.
        const auto v = static_cast<uint16_t>(volume + static_cast<int32_t>(j) * delta);
        left[i + j] = CombinedGainQ15(v, pan_left);
        right[i + j] = CombinedGainQ15(v, pan_right);
      }
      i += run;
      updates -= run;
      volume_ = static_cast<uint16_t>(volume + static_cast<int32_t>(run) * delta);
      ramp_countdown_ = 1;
    } else {
      const uint32_t run = std::min(frames - i, ramp_countdown_);
      std::fill_n(left + i, run, gain_left_);
      std::fill_n(right + i, run, gain_right_);
      i += run;
      ramp_countdown_ -= run;
      // Here the frames ran out before the update was due; the remaining countdown carries over to
      // the next call.
      if (ramp_countdown_ > 0) break;
      ramp_countdown_ = period;
      --updates;
      volume_ = static_cast<uint16_t>(volume_ + delta);
    }
    if (updates == 0) {
      // Replaces any overshoot: from V = 4000 towards 4080 at increment 30, the third update gives
      // 4090, which becomes 4080.
      volume_ = static_cast<uint16_t>(ramp_bound());
      ramp_control_.raw |= RampControl::kStopped;
    }
    UpdateGains();
  }
  // If the ramp ended inside the block, the remaining frames hold the gains of the bound.
  std::fill(left + i, left + frames, gain_left_);
  std::fill(right + i, right + frames, gain_right_);
  return true;
}

void Voice::Advance(uint64_t frames) {
  AdvancePosition(frames);
  AdvanceRamp(frames);
}

void Voice::AdvancePosition(uint64_t frames) {
  const uint32_t end = end_.position();
  const uint32_t loop_start = loop_start_.position();
  while (frames > 0 && !position_held()) {
    const uint32_t step = frequency_ >> 1;
    if (control_.looping() && position_ < end) {
      // Inside the loop every pass of End lands at LoopStart plus the overshoot modulo the loop
      // length, so the position is LoopStart plus the distance travelled modulo that length.
      if (loop_start < end && position_ >= loop_start) {
        const uint64_t travelled = uint64_t{position_ - loop_start} + frames * step;
        position_ = loop_start + static_cast<uint32_t>(travelled % (end - loop_start));
        return;
      }
    }
    // Clamping the count loses nothing: End is less than 2^29 units away and a moving voice short
    // of it has a step of at least 1, so a clamped count still reaches it.
    const uint32_t to_end =
        FramesToEnd(static_cast<uint32_t>(std::min<uint64_t>(frames, UINT32_MAX)));
    const uint64_t run = std::min<uint64_t>(frames, to_end);
    position_ += static_cast<uint32_t>(run * step);
    frames -= run;
    if (to_end == run) PassEnd();
  }
}

void Voice::AdvanceRamp(uint64_t frames) {
  if (ramp_control_.stopped() || frames == 0) return;
  const uint32_t period = ramp_rate_.period_frames();
  // With an update every frame the first comes after the first frame, whatever the countdown.
  const uint64_t first = period == 1 ? 1 : ramp_countdown_;
  if (frames < first) {
    ramp_countdown_ -= static_cast<uint32_t>(frames);
    return;
  }
  // With countdown 3, interval 8 and 20 frames, updates fall after frames 3, 11 and 19, so 1 + 17
  // / 8 = 3; the remainder 1 leaves a countdown of 7.
  const uint64_t updates = 1 + (frames - first) / period;
  if (updates >= RampUpdatesToBound()) {
    volume_ = static_cast<uint16_t>(ramp_bound());
    ramp_control_.raw |= RampControl::kStopped;
    ramp_countdown_ = period;
  } else {
    const int64_t increment = ramp_rate_.increment();
    const int64_t delta = ramp_control_.decreasing() ? -increment : increment;
    // Fewer updates than the bound needs have passed, so V is still short of it and cannot wrap.
    volume_ = static_cast<uint16_t>(volume_ + static_cast<int64_t>(updates) * delta);
    ramp_countdown_ = period - static_cast<uint32_t>((frames - first) % period);
  }
  UpdateGains();
}

// Requires the position to be at or past End, as the unsigned subtraction below relies on it. A
// one-shot drops its overshoot and rests exactly at End.
void Voice::PassEnd() {
  const uint32_t end = end_.position();
  if (!control_.looping()) {
    control_.raw |= VoiceControl::kStopped;
    position_ = end;
    return;
  }
  const uint32_t loop_start = loop_start_.position();
  // The modulo covers steps longer than the loop: with a loop from 1024 to 1664, position 3000
  // overshoots by 1336 and lands at 1024 + 56 = 1080. Testing the bounds beforehand avoids a
  // modulo by zero for an empty loop.
  position_ = end > loop_start ? loop_start + (position_ - end) % (end - loop_start) : loop_start;
}

void Voice::UpdatePan() {
  // Masked here and not when written, so a read returns the whole byte; the mask also keeps 15 - p
  // from wrapping. Pan 7 gives shares of 8 left and 7 right.
  const uint32_t p = pan_ & 0x0Fu;
  pan_left_q16_ = PanGainQ16(15 - p);
  pan_right_q16_ = PanGainQ16(p);
  UpdateGains();
}

// Has to run after each change to the volume or pan factors, because rendering and the mixer use
// the cached gains.
void Voice::UpdateGains() {
  gain_left_ = CombinedGainQ15(volume_, pan_left_q16_);
  gain_right_ = CombinedGainQ15(volume_, pan_right_q16_);
}

}  // namespace gf1
