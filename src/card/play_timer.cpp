/*
 * Runs the card's timer 2 as a periodic interrupt: StartPlayTimer sets it going, and AckPlayTimer
 * rearms it after each tick. Both need GusPorts filled first.
 */
#include "card/play_timer.h"

#include "card/card_data.h"
#include "card/register_access.h"
#include "hardware/pc_ports.h"

namespace {

namespace reg = gf1_chip::reg;

constexpr uint8_t kAllLinesOpen = 0x00;

constexpr uint8_t kTimerSetup = 0x23;
constexpr uint8_t kTimer2IrqOn = gf1_chip::timer_control::kTimer2Irq;
constexpr uint8_t kTimer2IrqOff = 0x00;
// Line in and line out on, the latches on.
constexpr uint8_t kMixLineOutOnLatchesOn = gf1_chip::mix_control::kLatchesOn;

void EndInterruptAtBothControllers() {
  pc::OutByte(pc_ports::kMasterCommand, pc_ports::kNonSpecificEoi);
  pc::OutByte(pc_ports::kSlaveCommand, pc_ports::kNonSpecificEoi);
}

}  // namespace

void StartPlayTimer() {
  // Interrupts stay off to the end, since every line is unmasked before the timer is set up and a
  // handler could split a register select from its data. They are switched on at the end whatever
  // their state on entry.
  pc::DisableInterrupts();
  WriteGf1Byte(reg::kTimerControl, kTimerSetup);
  pc::OutByte(pc_ports::kMasterMask, kAllLinesOpen);
  pc::OutByte(pc_ports::kSlaveMask, kAllLinesOpen);
  EndInterruptAtBothControllers();
  WriteGf1Byte(reg::kTimer2Count, kPlayTimerCount);
  WriteGf1Byte(reg::kTimerControl, kTimer2IrqOn);
  pc::OutByte(card_ds.GusPorts.TimerControlPort, gf1_chip::timer_data::kTimerControlIndex);
  pc::OutByte(card_ds.GusPorts.TimerDataPort, gf1_chip::timer_data::kRunTimer2);
  pc::OutByte(card_ds.GusPorts.BasePort, kMixLineOutOnLatchesOn);
  pc::EnableInterrupts();
}

// Switching the timer 2 interrupt off clears it; switching it on again arms the next tick.
void AckPlayTimer() {
  // One select serves both data writes, and it leaves 45h selected, so foreground code must keep
  // its own select and data access together with interrupts off.
  pc::OutByte(card_ds.GusPorts.RegisterSelectPort, reg::kTimerControl);
  pc::OutByte(card_ds.GusPorts.DataHighPort, kTimer2IrqOff);
  pc::OutByte(card_ds.GusPorts.DataHighPort, kTimer2IrqOn);
  EndInterruptAtBothControllers();
}
