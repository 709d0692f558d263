// The sound card driver: the GF1 register access, the card test and card memory, the reset and
// the play timer, the voice operations. Its globals, its part of the data segment.
#pragma once

#include <cstdint>

// The card's I/O ports, filled once at start-up from the base port.
struct GusPortSet {
  uint16_t BasePort;            // base + 0: mix control
  uint16_t IrqStatusPort;       // base + 6
  uint16_t TimerControlPort;    // base + 8
  uint16_t TimerDataPort;       // base + 9
  uint16_t IrqDmaControlPort;   // base + 0Bh
  uint16_t VoiceSelectPort;     // base + 102h
  uint16_t RegisterSelectPort;  // base + 103h
  uint16_t DataLowPort;         // base + 104h
  uint16_t DataHighPort;        // base + 105h
  uint16_t DramDataPort;        // base + 107h
};

struct CardData {
  GusPortSet GusPorts;
  // Bytes of installed card memory, a whole number of 256 KiB banks; found at start-up.
  uint32_t CardMemorySize;
};

extern CardData card_ds;
