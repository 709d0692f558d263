/*
 * Runs both timers as scheduler events: a run bit schedules the first overflow, and each overflow
 * schedules the next, sets the expired flag unless masked, and makes the interrupt pending if the
 * control byte enables it.
 */
#include "gf1/gf1_timers.h"

namespace gf1 {

namespace {
using gf1_chip::timer_data::kClearExpired;
using gf1_chip::timer_data::kTimerControlIndex;
using gf1_chip::timer_expired::kEither;
}  // namespace

Gf1Timers::Gf1Timers(platform::Scheduler& scheduler, Gf1Irq& irq)
    : scheduler_(scheduler), irq_(irq), timers_{{Timer(*this, 0), Timer(*this, 1)}} {}

Gf1Timers::~Gf1Timers() {
  for (Timer& timer : timers_) scheduler_.Cancel(&timer);
}

platform::Nanoseconds Gf1Timers::Period(int index) const {
  // Count 0 gives the longest period, 256 steps (20.48 ms for timer 1), and count 255 a single
  // step.
  return (256 - platform::Nanoseconds{timers_[index].count}) * kBits[index].step_ns;
}

void Gf1Timers::WriteControl(uint8_t value) {
  control_ = value;
  irq_.ClearPending(static_cast<uint8_t>(~value & (Gf1Irq::kTimer1 | Gf1Irq::kTimer2)));
}

void Gf1Timers::WriteAdlibData(uint8_t value, platform::Nanoseconds now) {
  if (adlib_index_ != kTimerControlIndex) return;
  if (value & kClearExpired) {
    expired_ = 0;
    return;
  }
  masks_ = value & (kBits[0].expired | kBits[1].expired);
  for (int i = 0; i < 2; ++i) {
    Timer& timer = timers_[i];
    const bool run = (value & kBits[i].run) != 0;
    // A timer already running keeps its phase when its run bit is written again.
    if (run && !timer.running) scheduler_.Schedule(&timer, now + Period(i));
    if (!run && timer.running) scheduler_.Cancel(&timer);
    timer.running = run;
  }
}

uint8_t Gf1Timers::ReadExpiredFlags() const {
  return static_cast<uint8_t>(expired_ | (expired_ != 0 ? kEither : 0));
}

void Gf1Timers::Overflow(int index, platform::Nanoseconds due) {
  // Counting from the due time, not from when the event ran, keeps lateness from adding up.
  scheduler_.Schedule(&timers_[index], due + Period(index));
  const TimerBits& bits = kBits[index];
  if ((masks_ & bits.expired) == 0) expired_ |= bits.expired;
  if (control_ & bits.irq) irq_.SetPending(bits.irq);
}

void Gf1Timers::Reset() {
  for (Timer& timer : timers_) {
    scheduler_.Cancel(&timer);
    timer.running = false;
  }
  control_ = 0;
  masks_ = 0;
  expired_ = 0;
  irq_.ClearPending(Gf1Irq::kTimer1 | Gf1Irq::kTimer2);
}

}  // namespace gf1
