/*
 * Raises the PC interrupt line while the drivers are on and any status bit is pending; changes to
 * either end in Update, which sets the level afresh.
 */
#include "gf1/gf1_irq.h"

namespace gf1 {

int IrqForLatchCode(uint8_t code) {
  constexpr uint8_t kIsaIrq2 = 2;
  constexpr uint8_t kAtIrq9 = 9;
  const uint8_t line = gf1_chip::kIrqLatchLines[code & gf1_chip::kIrqLatchCodeMask];
  if (line == 0) return -1;
  return line == kIsaIrq2 ? kAtIrq9 : line;
}

void Gf1Irq::SetPending(uint8_t bits) {
  status_ |= bits;
  Update();
}

void Gf1Irq::ClearPending(uint8_t bits) {
  status_ &= static_cast<uint8_t>(~bits);
  Update();
}

void Gf1Irq::WriteLatch(uint8_t value) {
  const int irq = IrqForLatchCode(value);
  const bool same_line = irq == IrqForLatchCode(latch_);
  latch_ = value;
  if (same_line) return;
  // Lower the old line before dropping it, or it could stay raised; Update then raises the new one
  // if a source is pending.
  line_.Lower();
  line_ = irq < 0 ? platform::IrqLine() : platform::IrqLine(&pic_, static_cast<uint8_t>(irq));
  Update();
}

void Gf1Irq::SetDriversEnabled(bool enabled) {
  drivers_enabled_ = enabled;
  Update();
}

void Gf1Irq::Update() {
  if (drivers_enabled_ && status_ != 0) {
    line_.Raise();
  } else {
    line_.Lower();
  }
}

}  // namespace gf1
