// The two cascaded 8259A interrupt controllers of an AT.
//
//   20h  master command (ICW1, OCW2 end of interrupt, OCW3) / read IRR or ISR
//   21h  master data (ICW2..4 during initialisation, else IMR)
//   A0h  slave command, A1h slave data, likewise
//
// The BIOS leaves the master at vector base 08h and the slave at 70h, the slave cascaded on
// master input 2. Inputs are edge-triggered: a rising edge latches the request in IRR.
#pragma once

#include <cstdint>

#include "platform/port_bus.h"

namespace platform {

class PicPair : public PortDevice {
 public:
  explicit PicPair(PortBus& bus);

  // Sets the level of IRQ line 0..15 (8..15 are the slave's inputs 0..7).
  void SetLine(uint8_t irq, bool level);

  // True when a request is unmasked and above every level in service.
  bool HasDeliverable() const {
    return HasRequests() && Winner(MasterRequests(), master_.isr) >= 0;
  }
  // True when any request is latched, deliverable or not. Asked at every bus point: inline.
  bool HasRequests() const { return (master_.irr | slave_.irr) != 0; }
  // The CPU's interrupt acknowledge: moves the winning request into service and returns its
  // vector. Only valid when HasDeliverable().
  uint8_t Acknowledge();

  uint8_t ReadByte(uint16_t port, Nanoseconds now) override;
  void WriteByte(uint16_t port, uint8_t value, Nanoseconds now) override;

  struct Controller {
    uint8_t irr = 0;
    uint8_t isr = 0;
    uint8_t imr = 0;
    uint8_t lines = 0;  // input levels, for edge detection
    uint8_t vector_base = 0;
    uint8_t init_step = 0;  // 0 = operational, else the next ICW expected (2..4)
    bool icw4_needed = false;
    bool read_isr = false;
  };
  const Controller& master() const { return master_; }
  const Controller& slave() const { return slave_; }

 private:
  static int Winner(uint8_t requests, uint8_t in_service);
  uint8_t MasterRequests() const;
  void WriteCommand(Controller& c, uint8_t value);
  void WriteData(Controller& c, uint8_t value);

  Controller master_;
  Controller slave_;
};

// One device's interrupt line into the PIC pair. Raise and Lower are idempotent; a Raise of a
// low line is an edge. A line for no IRQ (for example an unusable latch code) does nothing.
class IrqLine {
 public:
  IrqLine() = default;
  IrqLine(PicPair* pic, uint8_t irq) : pic_(pic), irq_(irq) {}
  void Raise() { Set(true); }
  void Lower() { Set(false); }
  void Pulse() {
    Raise();
    Lower();
  }
  bool level() const { return level_; }

 private:
  void Set(bool level) {
    level_ = level;
    if (pic_ != nullptr) pic_->SetLine(irq_, level);
  }
  PicPair* pic_ = nullptr;
  uint8_t irq_ = 0;
  bool level_ = false;
};

}  // namespace platform
