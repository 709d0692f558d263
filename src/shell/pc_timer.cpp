#include "shell/pc_timer.h"

#include "platform/pc.h"
#include "shell/data_segment.h"

namespace {
constexpr uint16_t kMasterMaskPort = 0x21;
constexpr uint16_t kSlaveMaskPort = 0xA1;
constexpr uint16_t kTimerControlPort = 0x43;
constexpr uint16_t kTimerChannel0Port = 0x40;
constexpr uint8_t kChannel0Mode3LowHigh = 0x36;

void SetTimerDivisor(uint8_t low, uint8_t high) {
  pc::InterruptsOff off;
  pc::OutByte(kTimerControlPort, kChannel0Mode3LowHigh);
  pc::OutByte(kTimerChannel0Port, low);
  pc::OutByte(kTimerChannel0Port, high);
}
}  // namespace

void SaveIrqMasks() {
  pc::InterruptsOff off;
  ds.SavedMasterMask = pc::InByte(kMasterMaskPort);
  ds.SavedSlaveMask = pc::InByte(kSlaveMaskPort);
}

void RestoreIrqMasks() {
  pc::InterruptsOff off;
  pc::OutByte(kMasterMaskPort, ds.SavedMasterMask);
  pc::OutByte(kSlaveMaskPort, ds.SavedSlaveMask);
}

void SetDisplayTimerRate() {
  SetTimerDivisor(0x60, 0x6D);
}

void RestoreTimerRate() {
  SetTimerDivisor(0x00, 0x00);
}
