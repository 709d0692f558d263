#include "card/card_reset.h"

#include "card/card_data.h"
#include "card/card_memory.h"
#include "card/register_access.h"
#include "shared/shared_data.h"

namespace {

namespace reg = gf1_chip::reg;
namespace mix = gf1_chip::mix_control;
namespace reset = gf1_chip::reset;

// Mix control (BasePort): line in and line out off, the latches on; then the IRQ latch chosen
// for the next write at IrqDmaControlPort.
constexpr uint8_t kMixOutputOffLatchesOn = mix::kLineInOff | mix::kLineOutOff | mix::kLatchesOn;
constexpr uint8_t kMixSelectIrqLatch = kMixOutputOffLatchesOn | mix::kSelectIrqLatch;

constexpr uint8_t kResetRunningOutputIrqs = reset::kRun | reset::kDacsOn | reset::kIrqsOn;

constexpr uint8_t kFourteenVoices = 0x0D;  // count minus one
constexpr uint8_t kResetVoices = 13;       // voices 0..12; voice 13 keeps the chip's reset state
constexpr uint8_t kPanLeft = 0x04;
constexpr uint8_t kPanRight = 0xFB;

constexpr uint8_t kTimersStopped = 0x00;

void DiscardGf1Byte(uint8_t reg) {
  ReadGf1Byte(reg);
}

// Reading these clears whatever interrupts the card holds pending.
void ClearPendingInterrupts() {
  DiscardGf1Byte(reg::kDmaControl);
  DiscardGf1Byte(reg::kSamplingControl);
  DiscardGf1Byte(reg::kIrqSource);
}

void StopTransfersAndTimers() {
  WriteGf1Byte(reg::kDmaControl, 0x00);
  WriteGf1Byte(reg::kTimerControl, 0x00);
  WriteGf1Byte(reg::kSamplingControl, 0x00);
}

}  // namespace

void ResetCard() {
  const GusPortSet& p = card_ds.GusPorts;
  {
    // The play-timer handler's acknowledge selects a register of its own; once the chip is held
    // in reset its timer no longer runs.
    pc::InterruptsOff guard;
    pc::OutByte(p.BasePort, kMixOutputOffLatchesOn);
    WriteGf1Byte(reg::kReset, reset::kHeld);
  }
  CardDelay();
  CardDelay();
  WriteGf1Byte(reg::kReset, reset::kRun);
  CardDelay();
  CardDelay();
  StopTransfersAndTimers();
  WriteGf1Byte(reg::kActiveVoices, kFourteenVoices);
  pc::InByte(p.IrqStatusPort);
  ClearPendingInterrupts();
  for (uint8_t v = 0; v < kResetVoices; ++v) {
    SelectVoice(v);
    WriteGf1Byte(reg::kVoiceControl, kVoiceStopped);
    WriteGf1Byte(reg::kRampControl, kRampStopped);
    WriteGf1Byte(reg::kPanPosition, v % 2 == 0 ? kPanLeft : kPanRight);
  }
  ClearPendingInterrupts();
  WriteGf1Byte(reg::kReset, kResetRunningOutputIrqs);
  WriteGf1Byte(reg::kReset, kResetRunningOutputIrqs);
  pc::OutByte(p.BasePort, kMixSelectIrqLatch);
  pc::OutByte(p.IrqDmaControlPort, IrqLatchCode(shared_ds.CardIrq));
  pc::OutByte(p.BasePort, kMixOutputOffLatchesOn);
  StopTransfersAndTimers();
  pc::OutByte(p.TimerDataPort, gf1_chip::timer_data::kClearExpired);
  pc::OutByte(p.TimerDataPort, kTimersStopped);
  pc::OutByte(p.BasePort, kMixOutputOffLatchesOn);
}
