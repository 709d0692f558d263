/*
 * Arbitrates interrupt requests between two chained controllers of eight inputs each. SetLine
 * latches requests, Acknowledge moves the winning one into service and returns its vector, and an
 * end-of-interrupt command arriving through WriteByte clears it so that lower levels can win
 * again. Winner holds the priority rule for both chips: the slave's result feeds the master as a
 * request on input 2.
 */
#include "platform/pic.h"

#include "hardware/pc_ports.h"

namespace platform {

PicPair::PicPair(PortBus& bus) {
  master_.vector_base = 0x08;
  slave_.vector_base = 0x70;
  bus.Claim(pc_ports::kMasterCommand, 2, this);
  bus.Claim(pc_ports::kSlaveCommand, 2, this);
}

void PicPair::SetLine(uint8_t irq, bool level) {
  Controller& c = irq < 8 ? master_ : slave_;
  const auto bit = static_cast<uint8_t>(1u << (irq & 7));
  // A line held high latches one request only; it must drop before it can latch another. Dropping
  // it leaves irr alone, so a short pulse is not lost.
  if (level && (c.lines & bit) == 0) c.irr |= bit;
  c.lines = static_cast<uint8_t>(level ? (c.lines | bit) : (c.lines & ~bit));
}

// Fixed priority, input 0 highest: the lowest requested input above the highest in service.
int PicPair::Winner(uint8_t requests, uint8_t in_service) {
  for (int i = 0; i < 8; ++i) {
    // Testing service before request keeps a level from interrupting itself. With level 1 in
    // service (02h), a request on 0 returns 0, but one on 2 gives -1.
    if (in_service & (1u << i)) return -1;
    if (requests & (1u << i)) return i;
  }
  return -1;
}

uint8_t PicPair::MasterRequests() const {
  uint8_t requests = master_.irr & ~master_.imr;
  if (Winner(slave_.irr & ~slave_.imr, slave_.isr) >= 0) requests |= 0x04;  // cascade input
  return requests;
}

uint8_t PicPair::Acknowledge() {
  // With nothing deliverable m would be -1, which is no valid shift count.
  const int m = Winner(MasterRequests(), master_.isr);
  master_.isr |= static_cast<uint8_t>(1u << m);
  // A slave interrupt is in service on both chips, so it takes an end of interrupt at each. Slave
  // input 4 at base 70h returns 74h and leaves master bit 2 set.
  if (m == 2 && Winner(slave_.irr & ~slave_.imr, slave_.isr) >= 0) {
    const int s = Winner(slave_.irr & ~slave_.imr, slave_.isr);
    slave_.isr |= static_cast<uint8_t>(1u << s);
    slave_.irr &= static_cast<uint8_t>(~(1u << s));
    return static_cast<uint8_t>(slave_.vector_base + s);
  }
  master_.irr &= static_cast<uint8_t>(~(1u << m));
  return static_cast<uint8_t>(master_.vector_base + m);
}

void PicPair::WriteCommand(Controller& c, uint8_t value) {
  if (value & 0x10) {  // ICW1
    // Until init_step is back at 0, bytes written to the data port are taken as initialisation
    // words, not as the mask.
    c.init_step = 2;
    c.icw4_needed = (value & 0x01) != 0;
    c.imr = 0;
    c.isr = 0;
    c.read_isr = false;
    return;
  }
  if ((value & 0x18) == 0x08) {  // OCW3
    if (value & 0x02) c.read_isr = (value & 0x01) != 0;
    return;
  }
  // OCW2: non-specific (20h) or specific (60h + level) end of interrupt.
  if ((value & 0xE0) == pc_ports::kNonSpecificEoi) {
    // The lowest set bit is the handler entered last, since Winner admits only levels above those
    // in service.
    for (int i = 0; i < 8; ++i) {
      if (c.isr & (1u << i)) {
        c.isr &= static_cast<uint8_t>(~(1u << i));
        break;
      }
    }
  } else if ((value & 0xE0) == 0x60) {
    c.isr &= static_cast<uint8_t>(~(1u << (value & 7)));
  }
}

void PicPair::WriteData(Controller& c, uint8_t value) {
  switch (c.init_step) {
    case 2:
      c.vector_base = value & 0xF8;
      c.init_step = 3;
      return;
    case 3:
      c.init_step = c.icw4_needed ? 4 : 0;
      return;
    case 4:
      c.init_step = 0;
      return;
    default:
      c.imr = value;
  }
}

uint8_t PicPair::ReadByte(uint16_t port, Nanoseconds) {
  Controller& c = port < pc_ports::kSlaveCommand ? master_ : slave_;
  if (port & 1) return c.imr;
  return c.read_isr ? c.isr : c.irr;
}

void PicPair::WriteByte(uint16_t port, uint8_t value, Nanoseconds) {
  Controller& c = port < pc_ports::kSlaveCommand ? master_ : slave_;
  if (port & 1) {
    WriteData(c, value);
  } else {
    WriteCommand(c, value);
  }
}

}  // namespace platform
