// One GF1 voice: its registers (00h..0Dh, read at 80h..8Dh) and what it does each frame.
//
// Playback is forward over 8-bit two's-complement samples. The position has 20 address bits
// and 9 fraction bits; each frame the voice outputs the sample under its position, linearly
// interpolated with the next byte in memory, then adds FC >> 1 to the position, then steps its
// volume ramp. At or past End a looping voice continues at LoopStart plus the overshoot (taken
// modulo the loop length; an empty or inverted loop restarts at LoopStart), and a one-shot
// voice sets its stopped bit and rests at End. A stopped voice keeps outputting the sample
// under its position at its current volume.
//
// The ramp adds or subtracts its increment every 1, 8, 64 or 512 frames (rate bits 7..6),
// counted from the write to 0Dh that started it. Rising, it stops when V reaches or passes the
// end bound; falling, when V reaches or passes the start bound; V is then set to that bound and
// the ramp's stopped bit is set. The wave and ramp loop modes, backward play, 16-bit data and
// the voice interrupts are not modelled.
#pragma once

#include <cstdint>

#include "gf1/gf1_memory.h"
#include "gf1/sample_run.h"
#include "hardware/gf1_chip.h"

namespace gf1 {

// Voice control, 00h. Bit 0: stopped (set by the chip at a one-shot's end); bit 1: stop.
struct VoiceControl {
  static constexpr uint8_t kStopped = gf1_chip::voice_control::kStopped;
  static constexpr uint8_t kStop = gf1_chip::voice_control::kStop;
  static constexpr uint8_t kLoop = gf1_chip::voice_control::kLoop;
  uint8_t raw = kStopped;
  bool stopped() const { return (raw & (kStopped | kStop)) != 0; }
  bool looping() const { return (raw & kLoop) != 0; }
};

// Volume ramp control, 0Dh. Bit 0: stopped (set by the chip at the bound); bit 1: stop.
struct RampControl {
  static constexpr uint8_t kStopped = gf1_chip::ramp_control::kStopped;
  static constexpr uint8_t kStop = gf1_chip::ramp_control::kStop;
  static constexpr uint8_t kDecreasing = gf1_chip::ramp_control::kDecreasing;
  uint8_t raw = kStopped;
  bool stopped() const { return (raw & (kStopped | kStop)) != 0; }
  bool decreasing() const { return (raw & kDecreasing) != 0; }
};

// Volume ramp rate, 06h: bits 5..0 the increment in V units, bits 7..6 the update interval.
struct RampRate {
  uint8_t raw = 0;
  uint16_t increment() const { return raw & gf1_chip::ramp_rate::kStepMask; }
  uint32_t period_frames() const {
    return 1u << (3 * (raw >> gf1_chip::ramp_rate::kIntervalShift));
  }
};

// Start or end address, 02h/03h or 04h/05h: bits 12..0 of the high register are address bits
// 19..7; the low register holds bits 6..0 and a 4-bit fraction in its bits 15..5.
struct VoiceAddress {
  uint16_t high = 0;
  uint16_t low = 0;
  // As a position: 20 address bits over 9 fraction bits.
  uint32_t position() const { return (uint32_t{high & 0x1FFFu} << 16) | (low & 0xFFE0u); }
};

class Voice {
 public:
  // The state a chip reset leaves: stopped, ramp stopped, volume 0, pan 7.
  void Reset();
  // number is 00h..0Dh; an 8-bit register takes the low byte of value.
  void Write(uint8_t number, uint16_t value);
  // number is 00h..0Dh (the read form without its 80h).
  uint16_t Read(uint8_t number) const;

  // True when the output cannot change however many frames pass: the position stands still
  // and no ramp runs.
  bool steady() const { return position_held() && ramp_control_.stopped(); }
  // The sample under the position in 1/512 units, interpolated towards the next byte.
  int32_t SampleNow(const uint8_t* memory) const;
  // The card memory address under the position (the next byte is interpolated towards).
  uint32_t address() const { return (position_ >> kFractionBits) & CardMemory::kAddressMask; }
  // Writes the samples of the next `frames` frames and advances the position past them,
  // splitting the frames at End so the inner loop has no end test; a short loop plays from
  // its unrolled copy, whose runs pass End many times.
  void RenderSamples(const CardMemory& memory, int32_t* samples, uint32_t frames);
  // While a ramp runs: writes the left and right gains of the next `frames` frames, stepping
  // the ramp, and returns true. Otherwise returns false: gain_left() and gain_right() hold for
  // every frame.
  bool RenderRampGains(int32_t* left, int32_t* right, uint32_t frames) {
    return !ramp_control_.stopped() && RenderRunningRamp(left, right, frames);
  }
  // The frames still to be rendered before 8Dh can read differently: until the running ramp's
  // last update, or UINT32_MAX when no ramp runs or it never ends.
  uint32_t FramesUntilRampEnds() const;
  // Moves the position and the ramp on by `frames` frames exactly as RenderSamples and
  // RenderRampGains would, in time independent of `frames` wherever the arithmetic allows: for
  // when nothing listens to the output.
  void Advance(uint64_t frames);
  // Volume x pan, Q15: a sample times a gain is in 2^-16 output units (a full-scale byte at
  // gain 1.0 is 127 x 256), and always inside 32 bits.
  int32_t gain_left() const { return gain_left_; }
  int32_t gain_right() const { return gain_right_; }

 private:
  static constexpr uint32_t kNoEnd = UINT32_MAX;

  // True while the position stands still: the voice is stopped, its step is 0 short of End, or
  // it waits at the LoopStart of an empty or inverted loop, where every frame passes End and
  // starts again at LoopStart.
  // Asked of every voice at every block the card mixes: inline.
  bool position_held() const {
    const uint32_t end = end_.position();
    return control_.stopped() || (frequency_ >> 1 == 0 && position_ < end) ||
           (control_.looping() && position_ == loop_start_.position() && position_ >= end);
  }
  // For a moving voice: the frames until the position reaches End (the boundary is handled
  // after the last of them), or kNoEnd when that is more than `frames` away.
  uint32_t FramesToEnd(uint32_t frames) const;
  void PassEnd();
  // RenderRampGains while the ramp runs.
  bool RenderRunningRamp(int32_t* left, int32_t* right, uint32_t frames);
  // True while the position lies inside a loop of fewer than UnrolledLoop::kMinEntries whole
  // bytes (bounds without fraction).
  bool in_short_loop() const;
  // Renders the frames of `frames` whose positions stay inside the unrolled copy of the loop,
  // at least one; returns how many.
  uint32_t RenderShortLoop(const CardMemory& memory, int32_t* samples, uint32_t frames);
  void AdvancePosition(uint64_t frames);
  void AdvanceRamp(uint64_t frames);
  // The bound the running ramp heads for, in V units.
  int32_t ramp_bound() const { return (ramp_control_.decreasing() ? ramp_start_ : ramp_end_) << 4; }
  // The ramp updates still to come, the last of which sets V to the bound (UINT32_MAX: never).
  uint32_t RampUpdatesToBound() const;
  void UpdatePan();
  void UpdateGains();

  VoiceControl control_;
  uint16_t frequency_ = 0;
  VoiceAddress loop_start_;
  VoiceAddress end_;
  RampRate ramp_rate_;
  uint8_t ramp_start_ = 0;
  uint8_t ramp_end_ = 0;
  uint16_t volume_ = 0;    // V, 12 bits
  uint32_t position_ = 0;  // 20.9 fixed point
  uint8_t pan_ = 7;
  RampControl ramp_control_;

  uint32_t ramp_countdown_ = 1;  // frames until the next ramp update
  UnrolledLoop unrolled_loop_;
  uint32_t pan_left_q16_ = 0;
  uint32_t pan_right_q16_ = 0;
  int32_t gain_left_ = 0;  // volume x pan, Q15
  int32_t gain_right_ = 0;
};

}  // namespace gf1
