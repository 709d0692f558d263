/*
 * Saves and restores the interrupt masks and sets the timer rate. SaveIrqMasks must run before
 * RestoreIrqMasks, which writes back whatever shell_ds holds.
 */
#include "shell/pc_timer.h"

#include "hardware/pc_ports.h"
#include "platform/pc.h"
#include "shell/shell_data.h"

namespace {
void SetTimerDivisor(uint8_t low, uint8_t high) {
  pc::InterruptsOff off;
  // The mode byte announces a low byte and then a high byte; an interrupt handler writing to the
  // channel in between would upset that order.
  pc::OutByte(pc_ports::kTimerMode, pc_ports::kChannel0SquareWaveLowHigh);
  pc::OutByte(pc_ports::kTimerChannel0, low);
  pc::OutByte(pc_ports::kTimerChannel0, high);
}
}  // namespace

void SaveIrqMasks() {
  pc::InterruptsOff off;
  shell_ds.SavedMasterMask = pc::InByte(pc_ports::kMasterMask);
  shell_ds.SavedSlaveMask = pc::InByte(pc_ports::kSlaveMask);
}

void RestoreIrqMasks() {
  pc::InterruptsOff off;
  pc::OutByte(pc_ports::kMasterMask, shell_ds.SavedMasterMask);
  pc::OutByte(pc_ports::kSlaveMask, shell_ds.SavedSlaveMask);
}

void SetDisplayTimerRate() {
  SetTimerDivisor(0x60, 0x6D);
}

void RestoreTimerRate() {
  SetTimerDivisor(0x00, 0x00);
}
