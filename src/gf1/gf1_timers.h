// The GF1's two timers and their AdLib-style control.
//
//   45h  timer control: bit 2 enables the timer 1 interrupt, bit 3 the timer 2 interrupt;
//        clearing a bit also clears that timer's IRQ status bit
//   46h  timer 1 count, 47h timer 2 count: the timer counts up from it to the overflow at 256
//   base + 8  write: index (04h selects timer control); read: expired flags (bit 6 timer 1,
//             bit 5 timer 2, bit 7 either)
//   base + 9  with index 04h: bit 0 runs timer 1, bit 1 runs timer 2 (clear: stop), bits 6/5
//             mask the expired flags; bit 7 clears the expired flags and ignores the rest
//   base + Ah read: the last index written
//
// Timer 1 steps every 80 us, timer 2 every 320 us: a period of (256 - count) steps, measured
// from the write that starts the timer, the count reloaded at every overflow. An overflow with
// its 45h bit set makes the IRQ status bit pending; one that finds it still pending is lost.
#pragma once

#include <array>
#include <cstdint>

#include "gf1/gf1_irq.h"
#include "hardware/gf1_chip.h"
#include "platform/scheduler.h"

namespace gf1 {

class Gf1Timers {
 public:
  Gf1Timers(platform::Scheduler& scheduler, Gf1Irq& irq);
  ~Gf1Timers();
  Gf1Timers(const Gf1Timers&) = delete;
  Gf1Timers& operator=(const Gf1Timers&) = delete;

  void WriteControl(uint8_t value);
  uint8_t control() const { return control_; }
  // index 0 is timer 1 (46h), 1 is timer 2 (47h).
  void WriteCount(int index, uint8_t value) { timers_[index & 1].count = value; }
  uint8_t count(int index) const { return timers_[index & 1].count; }

  void WriteAdlibIndex(uint8_t value) { adlib_index_ = value; }
  uint8_t adlib_index() const { return adlib_index_; }
  void WriteAdlibData(uint8_t value, platform::Nanoseconds now);
  uint8_t ReadExpiredFlags() const;

  // A chip reset: both timers stop, interrupts off, nothing pending.
  void Reset();

 private:
  struct Timer : platform::Event {
    Timer(Gf1Timers& owner, int index) : owner(owner), index(index) {}
    void Fire(platform::Nanoseconds due) override { owner.Overflow(index, due); }
    Gf1Timers& owner;
    int index;
    uint8_t count = 0;
    bool running = false;
  };
  struct TimerBits {
    platform::Nanoseconds step_ns;
    uint8_t irq;      // 45h enable and IRQ status bit
    uint8_t run;      // base + 9 run bit
    uint8_t expired;  // expired flag, and its mask bit at base + 9
  };
  static constexpr std::array<TimerBits, 2> kBits = {{
      {gf1_chip::timer_step::kTimer1, Gf1Irq::kTimer1, gf1_chip::timer_data::kRunTimer1,
       gf1_chip::timer_expired::kTimer1},
      {gf1_chip::timer_step::kTimer2, Gf1Irq::kTimer2, gf1_chip::timer_data::kRunTimer2,
       gf1_chip::timer_expired::kTimer2},
  }};

  platform::Nanoseconds Period(int index) const;
  void Overflow(int index, platform::Nanoseconds due);

  platform::Scheduler& scheduler_;
  Gf1Irq& irq_;
  std::array<Timer, 2> timers_;
  uint8_t control_ = 0;
  uint8_t adlib_index_ = 0;
  uint8_t masks_ = 0;
  uint8_t expired_ = 0;
};

}  // namespace gf1
