#include "card/play_timer.h"

#include "card/gf1_registers.h"

namespace {

constexpr uint16_t kMasterCommandPort = 0x20;
constexpr uint16_t kMasterMaskPort = 0x21;
constexpr uint16_t kSlaveCommandPort = 0xA0;
constexpr uint16_t kSlaveMaskPort = 0xA1;
constexpr uint8_t kNonSpecificEoi = 0x20;
constexpr uint8_t kAllLinesOpen = 0x00;

constexpr uint8_t kTimerSetup = 0x23;
constexpr uint8_t kTimer2IrqOn = 0x08;
constexpr uint8_t kTimer2IrqOff = 0x00;
constexpr uint8_t kPlayTimerCount = 0xE1;  // 256 - 225 = 31 steps of 320 us
constexpr uint8_t kTimerControlIndex = 0x04;
constexpr uint8_t kStartTimer2 = 0x02;
constexpr uint8_t kMixLineOutOnLatchesOn = 0x08;

void EndInterruptAtBothControllers() {
  pc::OutByte(kMasterCommandPort, kNonSpecificEoi);
  pc::OutByte(kSlaveCommandPort, kNonSpecificEoi);
}

}  // namespace

void StartPlayTimer() {
  pc::DisableInterrupts();
  WriteGf1Byte(gf1_register::kTimerControl, kTimerSetup);
  pc::OutByte(kMasterMaskPort, kAllLinesOpen);
  pc::OutByte(kSlaveMaskPort, kAllLinesOpen);
  EndInterruptAtBothControllers();
  WriteGf1Byte(gf1_register::kTimer2Count, kPlayTimerCount);
  WriteGf1Byte(gf1_register::kTimerControl, kTimer2IrqOn);
  pc::OutByte(ds.GusPorts.TimerControlPort, kTimerControlIndex);
  pc::OutByte(ds.GusPorts.TimerDataPort, kStartTimer2);
  pc::OutByte(ds.GusPorts.BasePort, kMixLineOutOnLatchesOn);
  pc::EnableInterrupts();
}

// Switching the timer 2 interrupt off clears it; switching it on again arms the next tick.
void AckPlayTimer() {
  pc::OutByte(ds.GusPorts.RegisterSelectPort, gf1_register::kTimerControl);
  pc::OutByte(ds.GusPorts.DataHighPort, kTimer2IrqOff);
  pc::OutByte(ds.GusPorts.DataHighPort, kTimer2IrqOn);
  EndInterruptAtBothControllers();
}
