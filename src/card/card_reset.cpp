#include "card/card_reset.h"

#include "card/card_memory.h"
#include "card/gf1_registers.h"

namespace {

// Mix control (BasePort) values.
constexpr uint8_t kMixOutputOffLatchesOn = 0x0B;
constexpr uint8_t kMixSelectIrqLatch = 0x4B;

constexpr uint8_t kResetHeld = 0x00;
constexpr uint8_t kResetRunning = 0x01;
constexpr uint8_t kResetRunningOutputIrqs = 0x07;

constexpr uint8_t kFourteenVoices = 0x0D;  // count minus one
constexpr uint8_t kResetVoices = 13;       // voices 0..12; voice 13 keeps the chip's reset state
constexpr uint8_t kVoiceStopped = 0x03;
constexpr uint8_t kRampStopped = 0x03;
constexpr uint8_t kPanLeft = 0x04;
constexpr uint8_t kPanRight = 0xFB;

constexpr uint8_t kTimerFlagsClear = 0x80;
constexpr uint8_t kTimersStopped = 0x00;

void DiscardGf1Byte(uint8_t reg) {
  ReadGf1Byte(reg);
}

// Reading these clears whatever interrupts the card holds pending.
void ClearPendingInterrupts() {
  DiscardGf1Byte(gf1_register::kDmaControl);
  DiscardGf1Byte(gf1_register::kSamplingControl);
  DiscardGf1Byte(gf1_register::kIrqSource);
}

void StopTransfersAndTimers() {
  WriteGf1Byte(gf1_register::kDmaControl, 0x00);
  WriteGf1Byte(gf1_register::kTimerControl, 0x00);
  WriteGf1Byte(gf1_register::kSamplingControl, 0x00);
}

}  // namespace

void ResetCard() {
  const GusPortSet& p = ds.GusPorts;
  {
    // The play-timer handler's acknowledge selects a register of its own; once the chip is held
    // in reset its timer no longer runs.
    pc::InterruptsOff guard;
    pc::OutByte(p.BasePort, kMixOutputOffLatchesOn);
    WriteGf1Byte(gf1_register::kReset, kResetHeld);
  }
  CardDelay();
  CardDelay();
  WriteGf1Byte(gf1_register::kReset, kResetRunning);
  CardDelay();
  CardDelay();
  StopTransfersAndTimers();
  WriteGf1Byte(gf1_register::kActiveVoices, kFourteenVoices);
  pc::InByte(p.IrqStatusPort);
  ClearPendingInterrupts();
  for (uint8_t v = 0; v < kResetVoices; ++v) {
    SelectVoice(v);
    WriteGf1Byte(gf1_register::kVoiceControl, kVoiceStopped);
    WriteGf1Byte(gf1_register::kRampControl, kRampStopped);
    WriteGf1Byte(gf1_register::kPan, v % 2 == 0 ? kPanLeft : kPanRight);
  }
  ClearPendingInterrupts();
  WriteGf1Byte(gf1_register::kReset, kResetRunningOutputIrqs);
  WriteGf1Byte(gf1_register::kReset, kResetRunningOutputIrqs);
  pc::OutByte(p.BasePort, kMixSelectIrqLatch);
  pc::OutByte(p.IrqDmaControlPort, IrqLatchCode(ds.CardIrq));
  pc::OutByte(p.BasePort, kMixOutputOffLatchesOn);
  StopTransfersAndTimers();
  pc::OutByte(p.TimerDataPort, kTimerFlagsClear);
  pc::OutByte(p.TimerDataPort, kTimersStopped);
  pc::OutByte(p.BasePort, kMixOutputOffLatchesOn);
}
