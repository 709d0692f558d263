// The card's interrupt output: the IRQ status bits (base + 6), the IRQ latch that routes the
// GF1 channel to a PC line, and the line driver that mix control bit 3 switches on.
//
// The line is high while the drivers are on and any status bit is pending. The PIC sees
// edges, so a source that becomes pending while another is still pending makes no new
// interrupt.
#pragma once

#include <cstdint>

#include "hardware/gf1_chip.h"
#include "platform/pic.h"

namespace gf1 {

// The PC interrupt line selected by latch code 0..7 (bits 2..0 of the IRQ latch), or -1 for
// code 0, which drives no line. Code 1 is the bus's IRQ 2, which an AT routes to IRQ 9.
int IrqForLatchCode(uint8_t code);

class Gf1Irq {
 public:
  static constexpr uint8_t kTimer1 = gf1_chip::irq_status::kTimer1;
  static constexpr uint8_t kTimer2 = gf1_chip::irq_status::kTimer2;

  explicit Gf1Irq(platform::PicPair& pic) : pic_(pic) {}

  uint8_t status() const { return status_; }
  void SetPending(uint8_t bits);
  void ClearPending(uint8_t bits);

  // The IRQ latch byte written at base + 0Bh; only the GF1 channel (bits 2..0) is modelled.
  void WriteLatch(uint8_t value);
  uint8_t latch() const { return latch_; }
  void SetDriversEnabled(bool enabled);

 private:
  void Update();

  platform::PicPair& pic_;
  platform::IrqLine line_;
  uint8_t status_ = 0;
  uint8_t latch_ = 0;
  bool drivers_enabled_ = false;
};

}  // namespace gf1
