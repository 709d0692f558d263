// One port access on a whole machine: the events due in its bus cycle fire first, at their own
// times, then the device sees the access at the cycle's end, then a bus point fires what the
// access scheduled for that time and delivers what was raised, before the program goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/pc.h"
#include "support/test_machine.h"

namespace platform {
namespace {

using test_support::TestMachine;

constexpr uint16_t kPort = 0x310;
constexpr uint8_t kIrq = 5;
constexpr uint8_t kIrqVector = 0x08 + kIrq;
constexpr Nanoseconds kCost = 1000;

std::vector<std::string>* g_log = nullptr;

void Log(const char* what) {
  g_log->push_back(std::string(what) + "@" + std::to_string(BoundMachine().now()));
}

void IrqHandler() {
  Log("irq");
  BoundMachine().bus().WriteByte(0x20, 0x20, BoundMachine().now());  // end of interrupt
}

// Fires at its time; it may pulse IRQ 5.
class Pulse : public Event {
 public:
  Pulse(PicPair& pic, bool raises) : pic_(pic), raises_(raises) {}
  void Fire(Nanoseconds) override {
    Log("event");
    if (raises_) {
      pic_.SetLine(kIrq, true);
      pic_.SetLine(kIrq, false);
    }
  }

 private:
  PicPair& pic_;
  bool raises_;
};

// Logs the access; it may schedule the event for the access's own time.
class Device : public PortDevice {
 public:
  Device(Scheduler& scheduler, Event& event) : scheduler_(scheduler), event_(event) {}
  bool schedules = false;
  uint8_t ReadByte(uint16_t, Nanoseconds) override { return 0; }
  void WriteByte(uint16_t, uint8_t, Nanoseconds now) override {
    Log("access");
    if (schedules) scheduler_.Schedule(&event_, now);
  }

 private:
  Scheduler& scheduler_;
  Event& event_;
};

struct Case {
  const char* name;
  Nanoseconds event_at;  // kNever: the access schedules it
  bool raises;
  bool interrupts;
  std::vector<std::string> expected;
};

TEST(PortAccess, EventsAndInterruptsAroundOneAccess) {
  const Case cases[] = {
      {"event inside the cycle", 500, false, true, {"event@500", "access@1000", "after@1000"}},
      {"event at the cycle's end", 1000, false, true, {"event@1000", "access@1000", "after@1000"}},
      {"event after the cycle", 1001, false, true, {"access@1000", "after@1000"}},
      {"raised inside the cycle",
       500,
       true,
       true,
       {"event@500", "access@1000", "irq@1000", "after@1000"}},
      {"scheduled by the access",
       kNever,
       true,
       true,
       {"access@1000", "event@1000", "irq@1000", "after@1000"}},
      {"raised with interrupts off",
       kNever,
       true,
       false,
       {"access@1000", "event@1000", "after@1000", "irq@1000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MachineConfig config;
    config.port_cost_ns = kCost;
    TestMachine tm(config);
    std::vector<std::string> log;
    g_log = &log;
    Pulse pulse(tm->pic(), c.raises);
    Device device(tm->scheduler(), pulse);
    device.schedules = c.event_at == kNever;
    tm->bus().Claim(kPort, 1, &device);
    tm->bus().WriteByte(0x21, 0x98, 0);  // IRQ 5 unmasked
    tm->SetVector(kIrqVector, IrqHandler);
    if (!device.schedules) tm->scheduler().Schedule(&pulse, c.event_at);

    pc::InterruptsOff guard;
    if (c.interrupts) pc::EnableInterrupts();
    pc::OutByte(kPort, 0);
    Log("after");
    if (!c.interrupts) pc::EnableInterrupts();
    EXPECT_EQ(log, c.expected);
    tm->scheduler().Cancel(&pulse);
    g_log = nullptr;
  }
}

}  // namespace
}  // namespace platform
