// Channel 0 of the 8253/8254 programmable interval timer, the PC timer that raises IRQ 0.
//
//   40h  channel 0 count (low byte, then high byte)
//   43h  control word: channel, access mode, counting mode
//
// The input clock is 1,193,182 Hz; a divisor of 0 counts as 65,536. A new divisor restarts the
// period when its last byte is written. Ticks fall at exact times derived from the tick count,
// so no rounding accumulates.
#pragma once

#include <cstdint>

#include "platform/pic.h"
#include "platform/scheduler.h"

namespace platform {

class Pit : public PortDevice, private Event {
 public:
  static constexpr int64_t kInputHz = 1'193'182;

  Pit(PortBus& bus, Scheduler& scheduler, PicPair& pic);

  // Channel 0 divisor in force (1..65536) and the number of ticks since power-on.
  uint32_t divisor() const { return divisor_; }
  uint64_t ticks() const { return ticks_; }

  uint8_t ReadByte(uint16_t port, Nanoseconds now) override;
  void WriteByte(uint16_t port, uint8_t value, Nanoseconds now) override;

 private:
  void Fire(Nanoseconds due) override;
  void Restart(Nanoseconds now);
  uint16_t CurrentCount(Nanoseconds now) const;

  Scheduler& scheduler_;
  IrqLine irq0_;
  uint32_t divisor_ = 65536;
  Nanoseconds period_start_ = 0;
  uint64_t period_ticks_ = 0;  // ticks since period_start_
  uint64_t ticks_ = 0;
  uint8_t access_mode_ = 3;  // 1 low only, 2 high only, 3 low then high
  bool expect_high_ = false;
  uint16_t pending_count_ = 0;
  bool latched_ = false;
  uint16_t latch_ = 0;
  bool read_high_ = false;
};

}  // namespace platform
