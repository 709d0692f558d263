// The PC's own chips at their fixed ports, as their datasheets give them: the two cascaded 8259A
// interrupt controllers, channel 0 of the 8253/8254 timer and the VGA's colour registers. Facts
// only: the program's code and the BIOS write these numbers, the emulated devices in platform/
// answer to them.
#pragma once

#include <cstdint>

namespace pc_ports {

// 8259A interrupt controllers: a command port (OCW2 end of interrupt, OCW3, ICW1) and a data
// port (the interrupt mask register, or ICW2..4 while initialising), master and slave.
inline constexpr uint16_t kMasterCommand = 0x20;
inline constexpr uint16_t kMasterMask = 0x21;
inline constexpr uint16_t kSlaveCommand = 0xA0;
inline constexpr uint16_t kSlaveMask = 0xA1;
// OCW2: ends the highest-priority interrupt in service.
inline constexpr uint8_t kNonSpecificEoi = 0x20;

// 8253/8254 timer: channel 0's counter (IRQ 0 at 1,193,182 Hz / divisor) and the mode port.
inline constexpr uint16_t kTimerChannel0 = 0x40;
inline constexpr uint16_t kTimerMode = 0x43;
// Channel 0, low byte then high byte, mode 3 (square wave), binary count.
inline constexpr uint8_t kChannel0SquareWaveLowHigh = 0x36;

// VGA colour registers (DAC): the read index, the write index and the data port, which takes
// red, green and blue (6 bits each) and then moves on to the next colour.
inline constexpr uint16_t kDacReadIndex = 0x3C7;
inline constexpr uint16_t kDacWriteIndex = 0x3C8;
inline constexpr uint16_t kDacData = 0x3C9;

}  // namespace pc_ports
