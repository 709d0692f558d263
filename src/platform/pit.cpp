/*
 * Runs the timer channel as scheduled events instead of counting clocks. Fire pulses IRQ 0 and
 * schedules the following tick, while the running count is worked out from elapsed time only when
 * it is read or latched. WriteByte assembles a new count according to the access mode, and its
 * last byte goes through Restart to begin a fresh period.
 */
#include "platform/pit.h"

#include "hardware/pc_ports.h"

namespace platform {

Pit::Pit(PortBus& bus, Scheduler& scheduler, PicPair& pic) : scheduler_(scheduler), irq0_(&pic, 0) {
  bus.Claim(pc_ports::kTimerChannel0, 4, this);
  Restart(scheduler.Now());
}

void Pit::Restart(Nanoseconds now) {
  period_start_ = now;
  period_ticks_ = 0;
  scheduler_.Schedule(this, now + TicksToNanoseconds(divisor_, kInputHz));
}

void Pit::Fire(Nanoseconds) {
  ++period_ticks_;
  ++ticks_;
  irq0_.Pulse();
  // Measured from period_start_, not from this tick: after the first tick at divisor 65536 the
  // next is due 131072 clocks into the period.
  const auto next = static_cast<int64_t>((period_ticks_ + 1) * divisor_);
  scheduler_.Schedule(this, period_start_ + TicksToNanoseconds(next, kInputHz));
}

uint16_t Pit::CurrentCount(Nanoseconds now) const {
  const int64_t clocks = NanosecondsToTicks(now - period_start_, kInputHz);
  // Runs from divisor_ down to 1: 250 clocks into a divisor of 100 reads 50. A full 65536 becomes
  // 0 in 16 bits.
  return static_cast<uint16_t>(divisor_ - static_cast<uint32_t>(clocks % divisor_));
}

uint8_t Pit::ReadByte(uint16_t port, Nanoseconds now) {
  if (port != pc_ports::kTimerChannel0) return 0xFF;
  const uint16_t count = latched_ ? latch_ : CurrentCount(now);
  bool high = access_mode_ == 2;
  if (access_mode_ == 3) {
    high = read_high_;
    read_high_ = !read_high_;
  }
  // In low-then-high mode the latch is held until the high byte is read, so both halves come from
  // one count; in the other modes a single read releases it.
  if (high || access_mode_ != 3) latched_ = false;
  return static_cast<uint8_t>(high ? count >> 8 : count);
}

void Pit::WriteByte(uint16_t port, uint8_t value, Nanoseconds now) {
  if (port == pc_ports::kTimerMode) {
    if ((value >> 6) != 0) return;  // only channel 0 is modelled
    const uint8_t access = (value >> 4) & 3;
    if (access == 0) {  // counter latch
      latched_ = true;
      latch_ = CurrentCount(now);
      read_high_ = false;
      return;
    }
    access_mode_ = access;
    expect_high_ = access == 2;
    read_high_ = false;
    return;
  }
  if (port != pc_ports::kTimerChannel0) return;
  if (access_mode_ == 3 && !expect_high_) {
    // The low byte only waits here; the old divisor stays in force until the high byte arrives.
    pending_count_ = value;
    expect_high_ = true;
    return;
  }
  if (access_mode_ == 1) {
    pending_count_ = value;
  } else {
    // 34h followed by 12h gives 1234h.
    pending_count_ = static_cast<uint16_t>((pending_count_ & 0xFF) | (value << 8));
    if (access_mode_ == 2) pending_count_ = static_cast<uint16_t>(value << 8);
  }
  expect_high_ = access_mode_ == 2;
  divisor_ = pending_count_ == 0 ? 65536 : pending_count_;
  Restart(now);
}

}  // namespace platform
