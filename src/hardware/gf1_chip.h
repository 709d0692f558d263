// The GF1 sound card as its programming documentation describes it: the ports (offsets from the
// jumpered base port 2x0h), the synthesiser's register numbers, what their bits mean, and the
// voice address form. Facts only, no behaviour: the driver in card/ writes these numbers, the
// emulated card in gf1/ answers to them.
//
// Register access: the register number goes to the register select port, then one byte moves at
// the data high port (8-bit registers) or one 16-bit word at the data low port (16-bit
// registers). Voice registers 00h..0Eh act on the voice last written to the voice select port
// and are read at their number plus 80h; the global registers 41h..4Ch are read at their own
// numbers; 8Fh is read only.
#pragma once

#include <array>
#include <cstdint>

namespace gf1_chip {

// ---- Ports, as offsets from the base port ---------------------------------------------------
namespace port {
inline constexpr uint16_t kMixControl = 0x000;      // W: mix control (mix_control bits)
inline constexpr uint16_t kIrqStatus = 0x006;       // R: pending interrupts (irq_status bits)
inline constexpr uint16_t kTimerControl = 0x008;    // W: AdLib-style index / R: expired flags
inline constexpr uint16_t kTimerData = 0x009;       // W: data for the index at kTimerControl
inline constexpr uint16_t kTimerIndexRead = 0x00A;  // R: the last index written at 2x8h
inline constexpr uint16_t kIrqDmaControl = 0x00B;   // W: the IRQ latch or the DMA latch
inline constexpr uint16_t kVoiceSelect = 0x102;     // RW: voice 0..31 of the voice registers
inline constexpr uint16_t kRegisterSelect = 0x103;  // RW: the register of the next data access
inline constexpr uint16_t kDataLow = 0x104;         // RW: 16-bit registers (a word access)
inline constexpr uint16_t kDataHigh = 0x105;        // RW: 8-bit registers
inline constexpr uint16_t kDramData = 0x107;        // RW: card memory at the DRAM I/O address
}  // namespace port

// ---- Register numbers -----------------------------------------------------------------------
namespace reg {
// Voice registers; the 16-bit ones are 01h..05h and 09h..0Bh.
inline constexpr uint8_t kVoiceControl = 0x00;        // voice_control bits
inline constexpr uint8_t kFrequencyControl = 0x01;    // 16: position step, FC / 1024 a frame
inline constexpr uint8_t kLoopStartHigh = 0x02;       // 16: voice address form, high
inline constexpr uint8_t kLoopStartLow = 0x03;        // 16: voice address form, low
inline constexpr uint8_t kEndHigh = 0x04;             // 16
inline constexpr uint8_t kEndLow = 0x05;              // 16
inline constexpr uint8_t kRampRate = 0x06;            // volume ramp rate (ramp_rate bits)
inline constexpr uint8_t kRampStart = 0x07;           // volume ramp start: a volume's high byte
inline constexpr uint8_t kRampEnd = 0x08;             // volume ramp end: a volume's high byte
inline constexpr uint8_t kCurrentVolume = 0x09;       // 16: bits 15..4 the volume
inline constexpr uint8_t kCurrentAddressHigh = 0x0A;  // 16: the playing position, high
inline constexpr uint8_t kCurrentAddressLow = 0x0B;   // 16: low, with 9 fraction bits
inline constexpr uint8_t kPanPosition = 0x0C;         // bits 3..0: 0 left .. 15 right
inline constexpr uint8_t kRampControl = 0x0D;         // volume ramp control (ramp_control bits)
inline constexpr uint8_t kActiveVoices = 0x0E;        // bits 4..0: voices minus one

// A voice register is read at its number plus 80h.
inline constexpr uint8_t kReadForm = 0x80;
constexpr uint8_t ReadForm(uint8_t voice_register) {
  return static_cast<uint8_t>(voice_register | kReadForm);
}
inline constexpr uint8_t kCurrentVolumeRead = ReadForm(kCurrentVolume);
inline constexpr uint8_t kCurrentAddressHighRead = ReadForm(kCurrentAddressHigh);
inline constexpr uint8_t kCurrentAddressLowRead = ReadForm(kCurrentAddressLow);
inline constexpr uint8_t kRampControlRead = ReadForm(kRampControl);
inline constexpr uint8_t kActiveVoicesRead = ReadForm(kActiveVoices);

// Global registers.
inline constexpr uint8_t kDmaControl = 0x41;       // DRAM DMA control; read: bit 6 DMA done
inline constexpr uint8_t kDmaAddress = 0x42;       // 16: DMA start address
inline constexpr uint8_t kDramAddressLow = 0x43;   // 16: DRAM I/O address, bits 15..0
inline constexpr uint8_t kDramAddressHigh = 0x44;  // DRAM I/O address, bits 19..16 (low nibble)
inline constexpr uint8_t kTimerControl = 0x45;     // timer_control bits
inline constexpr uint8_t kTimer1Count = 0x46;      // counts up to 256 in steps of 80 us
inline constexpr uint8_t kTimer2Count = 0x47;      // counts up to 256 in steps of 320 us
inline constexpr uint8_t kSamplingRate = 0x48;
inline constexpr uint8_t kSamplingControl = 0x49;  // read: bit 6 sampling DMA done
inline constexpr uint8_t kJoystickTrim = 0x4B;
inline constexpr uint8_t kReset = 0x4C;      // reset bits
inline constexpr uint8_t kIrqSource = 0x8F;  // read only: irq_source bits

// True for the registers that move a whole 16-bit word through the data port; the others are
// 8-bit and live in its high byte.
constexpr bool IsWordRegister(uint8_t number) {
  if ((number & 0x70) == 0) {  // a voice register or its read form
    switch (number & 0x0F) {
      case kFrequencyControl:
      case kLoopStartHigh:
      case kLoopStartLow:
      case kEndHigh:
      case kEndLow:
      case kCurrentVolume:
      case kCurrentAddressHigh:
      case kCurrentAddressLow:
        return true;
      default:
        return false;
    }
  }
  return number == kDmaAddress || number == kDramAddressLow;
}
}  // namespace reg

// ---- Bit meanings ---------------------------------------------------------------------------

// Mix control, port 2x0h (write only).
namespace mix_control {
inline constexpr uint8_t kLineInOff = 0x01;
inline constexpr uint8_t kLineOutOff = 0x02;
inline constexpr uint8_t kMicInOn = 0x04;
inline constexpr uint8_t kLatchesOn = 0x08;  // drives the latched IRQ and DMA lines
// The very next I/O write, if it is to 2xBh, reaches the IRQ latch instead of the DMA latch.
inline constexpr uint8_t kSelectIrqLatch = 0x40;
}  // namespace mix_control

// The timers count up from their count register to 256, a step each of these nanoseconds.
namespace timer_step {
inline constexpr int64_t kTimer1 = 80'000;
inline constexpr int64_t kTimer2 = 320'000;
}  // namespace timer_step

// IRQ status, port 2x6h.
namespace irq_status {
inline constexpr uint8_t kTimer1 = 0x04;
inline constexpr uint8_t kTimer2 = 0x08;
}  // namespace irq_status

// The timers' AdLib-style control: index 04h at 2x8h, then a data byte at 2x9h.
namespace timer_data {
inline constexpr uint8_t kTimerControlIndex = 0x04;
inline constexpr uint8_t kRunTimer1 = 0x01;  // clear: stop
inline constexpr uint8_t kRunTimer2 = 0x02;
inline constexpr uint8_t kMaskTimer2 = 0x20;  // its expired flag stays clear
inline constexpr uint8_t kMaskTimer1 = 0x40;
inline constexpr uint8_t kClearExpired = 0x80;  // clears the expired flags, the rest ignored
}  // namespace timer_data

// Expired flags, read at 2x8h.
namespace timer_expired {
inline constexpr uint8_t kTimer2 = 0x20;
inline constexpr uint8_t kTimer1 = 0x40;
inline constexpr uint8_t kEither = 0x80;
}  // namespace timer_expired

// The IRQ latch, 2xBh after kSelectIrqLatch: bits 2..0 route the synthesiser's interrupt to a
// PC line by these codes (0: none). The ISA bus's IRQ 2 is IRQ 9 on an AT.
inline constexpr std::array<uint8_t, 8> kIrqLatchLines = {0, 2, 5, 3, 7, 11, 12, 15};
inline constexpr uint8_t kIrqLatchCodeMask = 0x07;

// Voice control, 00h.
namespace voice_control {
inline constexpr uint8_t kStopped = 0x01;  // set by the chip when a one-shot voice reaches End
inline constexpr uint8_t kStop = 0x02;
inline constexpr uint8_t kSixteenBit = 0x04;
inline constexpr uint8_t kLoop = 0x08;
inline constexpr uint8_t kBidirectional = 0x10;
inline constexpr uint8_t kWaveIrq = 0x20;
inline constexpr uint8_t kDecreasing = 0x40;
}  // namespace voice_control

// Volume ramp control, 0Dh.
namespace ramp_control {
inline constexpr uint8_t kStopped = 0x01;  // set by the chip when the ramp reaches its bound
inline constexpr uint8_t kStop = 0x02;
inline constexpr uint8_t kRollover = 0x04;
inline constexpr uint8_t kLoop = 0x08;
inline constexpr uint8_t kBidirectional = 0x10;
inline constexpr uint8_t kRampIrq = 0x20;
inline constexpr uint8_t kDecreasing = 0x40;  // clear: towards the ramp end, set: the start
}  // namespace ramp_control

// Volume ramp rate, 06h: bits 5..0 the step in volume units, bits 7..6 the update interval (one
// update every 1, 8, 64 or 512 frames).
namespace ramp_rate {
inline constexpr uint8_t kStepMask = 0x3F;
inline constexpr uint8_t kIntervalShift = 6;
}  // namespace ramp_rate

// Timer control, 45h.
namespace timer_control {
inline constexpr uint8_t kTimer1Irq = 0x04;
inline constexpr uint8_t kTimer2Irq = 0x08;
}  // namespace timer_control

// Reset, 4Ch.
namespace reset {
inline constexpr uint8_t kHeld = 0x00;  // every voice stops, the timers stop
inline constexpr uint8_t kRun = 0x01;
inline constexpr uint8_t kDacsOn = 0x02;
inline constexpr uint8_t kIrqsOn = 0x04;
}  // namespace reset

// Active voices, 0Eh: bits 4..0 hold the count minus one; fewer than 14 act as 14.
namespace active_voices {
inline constexpr uint8_t kCountMask = 0x1F;
inline constexpr uint32_t kMinimum = 14;
inline constexpr uint8_t kReadAsOnes = 0xC0;  // bits 7..6
}  // namespace active_voices

// IRQ source, 8Fh: bits 4..0 the voice; bit 6 clear: its ramp interrupts, bit 7 clear: its wave
// interrupts; bit 5 reads as one.
namespace irq_source {
inline constexpr uint8_t kNoVoiceIrq = 0xE0;
}  // namespace irq_source

// DMA and sampling control (41h, 49h) reads: a DMA transfer has ended.
inline constexpr uint8_t kDmaDonePending = 0x40;

// ---- Card memory addresses ------------------------------------------------------------------

// Card memory is at most 1 MiB: 20 address bits.
inline constexpr uint32_t kAddressMask = 0xFFFFF;

// Voice address form of card memory address a, as 02h/03h, 04h/05h and 0Ah/0Bh hold it: the high
// register holds bits 22..7 (19..7 significant), the low register bits 6..0 in its bits 15..9.
// Below them the low register holds a fraction: 4 bits (8..5) in the loop start and end, 9 bits
// in the current address.
constexpr uint16_t VoiceAddressHigh(uint32_t a) {
  const uint32_t low_word = a & 0xFFFF;
  const uint32_t high_word = a >> 16;
  return static_cast<uint16_t>((low_word >> 7) | (high_word << 9));
}

constexpr uint16_t VoiceAddressLow(uint32_t a) {
  return static_cast<uint16_t>(a << 9);
}

// The card memory address that a voice's high and low address registers hold.
constexpr uint32_t CardAddressFromVoice(uint16_t high, uint16_t low) {
  const uint32_t low_word = static_cast<uint16_t>(uint32_t{high} << 7) | (uint32_t{low} >> 9);
  const uint32_t high_byte = uint32_t{high} >> 9;
  return (high_byte << 16) | low_word;
}

}  // namespace gf1_chip
