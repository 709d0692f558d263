// The card's output frame clock. The GF1 spends one 617.4 kHz slot on each active voice, so
// frames come at exactly 617,400 / voices Hz. Frame k after the clock's base lies at machine
// time base + floor(k x voices x 1e9 / 617,400) ns (the machine's rounding: tick times round
// down); a frame is due once the machine time has reached it. A new voice count takes effect
// with the next frame, which becomes the new base.
#pragma once

#include <cstdint>

#include "platform/machine_time.h"

namespace gf1 {

class MixingClock {
 public:
  static constexpr int64_t kSlotHz = 617'400;

  MixingClock(platform::Nanoseconds base, uint32_t voices) : base_(base), voices_(voices) {}

  uint32_t voices() const { return voices_; }
  uint32_t rate_hz() const { return static_cast<uint32_t>(kSlotHz / voices_); }

  // Frames not yet rendered that are due by `now`.
  int64_t FramesDue(platform::Nanoseconds now) const {
    if (now < next_due_) return 0;
    // Frames k with floor(k P) <= t, P = voices x 1e9 / kSlotHz: k < (t + 1) / P.
    const platform::Wide num = static_cast<platform::Wide>(now - base_ + 1) * kSlotHz;
    const platform::Wide den =
        static_cast<platform::Wide>(voices_) * platform::kNanosecondsPerSecond;
    return static_cast<int64_t>(platform::DivideWide(num + den - 1, den)) - rendered_;
  }
  // The machine time by which `frames` (at least 1) more frames are due.
  platform::Nanoseconds DueTime(int64_t frames) const {
    return base_ + platform::TicksToNanoseconds(rendered_ + frames - 1, kSlotHz, voices_);
  }
  void Advance(int64_t frames) {
    rendered_ += frames;
    next_due_ = base_ + platform::TicksToNanoseconds(rendered_, kSlotHz, voices_);
  }

  // Call with every due frame rendered.
  void SetVoices(uint32_t voices) {
    if (voices == voices_) return;
    base_ = next_due_;
    rendered_ = 0;
    voices_ = voices;
  }

 private:
  platform::Nanoseconds base_;
  uint32_t voices_;
  int64_t rendered_ = 0;                    // frames since the base
  platform::Nanoseconds next_due_ = base_;  // time of the first frame not yet rendered
};

}  // namespace gf1
