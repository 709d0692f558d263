// Posted writes: the writes a device lets the bus hold back reach it later, in batches, but each
// with its own time and in its own place among the machine's other accesses, events and
// interrupts, so that the device and the program see exactly what they see with every write
// made as it comes.
#include <gtest/gtest.h>

#include <span>
#include <tuple>
#include <vector>

#include "platform/machine.h"
#include "platform/pc.h"
#include "support/test_machine.h"

namespace platform {
namespace {

using test_support::TestMachine;

constexpr uint16_t kLatchPort = 0x310;  // held back: bytes
constexpr uint16_t kWordPort = 0x312;   // held back: words
constexpr uint16_t kPlainPort = 0x314;  // never held back
constexpr uint16_t kCountPort = 0x316;  // read: how many writes the device has taken

// Logs every write it takes with its time, one by one or posted.
class LoggingDevice : public PortDevice {
 public:
  using Write = std::tuple<uint16_t, uint16_t, Nanoseconds>;
  std::vector<Write> log;
  int batches = 0;
  size_t batched_writes = 0;

  uint8_t ReadByte(uint16_t port, Nanoseconds) override {
    return port == kCountPort ? static_cast<uint8_t>(log.size()) : 0xFF;
  }
  void WriteByte(uint16_t port, uint8_t value, Nanoseconds now) override {
    log.emplace_back(port, value, now);
  }
  void WriteWord(uint16_t port, uint16_t value, Nanoseconds now) override {
    log.emplace_back(port, value, now);
  }
  void WritePosted(std::span<const PostedWrite> writes, Nanoseconds first,
                   Nanoseconds spacing) override {
    ++batches;
    batched_writes += writes.size();
    for (const PostedWrite write : writes) {
      log.emplace_back(PostedPort(write), PostedValue(write), first);
      first += spacing;
    }
  }
};

// Puts the device on the bus with its latch ports and word port held back.
void Attach(TestMachine& tm, LoggingDevice& device) {
  tm->bus().Claim(kLatchPort, 8, &device);
  const PortBus::PostedPort posted[] = {{kLatchPort, 8}, {kLatchPort + 1, 8}, {kWordPort, 16}};
  tm->bus().AllowPosting(&device, posted);
}

// The PC timer's handler writes to the device and reads what it has taken, as a handler
// sharing the device may.
std::vector<std::pair<Nanoseconds, uint8_t>> g_ticks;
void TickHandler() {
  pc::OutByte(kLatchPort, 0xEE);
  g_ticks.emplace_back(BoundMachine().now(), pc::InByte(kCountPort));
  pc::OutByte(0x20, 0x20);
}

struct Case {
  const char* name;
  int writes;                // rounds of the loop below
  uint16_t pit_divisor = 0;  // 0: the BIOS's 18.2 Hz
  bool interrupts = true;
  Nanoseconds port_cost_ns = 1000;
  int read_every = 0;   // a read of the device every that many rounds (0: none)
  int plain_every = 0;  // writes that are never held, every that many rounds
};

struct Outcome {
  std::vector<LoggingDevice::Write> log;
  std::vector<std::pair<Nanoseconds, uint8_t>> ticks;
  std::vector<uint8_t> reads;
  Nanoseconds end;
  int batches;
  size_t batched_writes;
};

Outcome Write(const Case& c, bool post_writes) {
  MachineConfig config;
  config.port_cost_ns = c.port_cost_ns;
  config.post_writes = post_writes;
  TestMachine tm(config);
  LoggingDevice device;
  Attach(tm, device);
  g_ticks.clear();
  pc::SetVector(0x08, TickHandler);
  if (c.pit_divisor != 0) {
    pc::InterruptsOff off;
    pc::OutByte(0x43, 0x36);
    pc::OutByte(0x40, static_cast<uint8_t>(c.pit_divisor));
    pc::OutByte(0x40, static_cast<uint8_t>(c.pit_divisor >> 8));
  }
  if (!c.interrupts) pc::DisableInterrupts();
  Outcome out;
  for (int i = 0; i < c.writes; ++i) {
    {
      pc::InterruptsOff guard;
      pc::OutByte(kLatchPort, static_cast<uint8_t>(i));
      pc::OutWord(kWordPort, static_cast<uint16_t>(i * 3));
    }
    pc::OutByte(kLatchPort + 1, static_cast<uint8_t>(i >> 8));
    if (c.plain_every != 0 && i % c.plain_every == 0) {
      pc::OutByte(kPlainPort, 0x77);
      pc::OutByte(kWordPort, 0x55);  // a byte where only words are held
    }
    if (c.read_every != 0 && i % c.read_every == 0) out.reads.push_back(pc::InByte(kCountPort));
  }
  pc::EnableInterrupts();
  out.reads.push_back(pc::InByte(kCountPort));
  out.log = device.log;
  out.ticks = g_ticks;
  out.end = tm->now();
  out.batches = device.batches;
  out.batched_writes = device.batched_writes;
  return out;
}

TEST(PostedWrites, ReachTheDeviceWithTheTimesAndPlacesOfWritesMadeOneByOne) {
  const Case cases[] = {
      {"a long run under the PC timer", 200'000},
      {"an interrupt every few accesses", 20'000, 12},
      {"interrupts off: the ticks wait", 20'000, 12, false},
      {"bus cycles that take no time", 5'000, 0, true, 0},
      {"reads of the device in between", 20'000, 100, true, 1000, 7},
      {"writes that are never held in between", 20'000, 100, true, 1000, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome one_by_one = Write(c, false);
    const Outcome posted = Write(c, true);
    EXPECT_EQ(posted.log, one_by_one.log);
    EXPECT_EQ(posted.ticks, one_by_one.ticks);
    EXPECT_EQ(posted.reads, one_by_one.reads);
    EXPECT_EQ(posted.end, one_by_one.end);
    EXPECT_EQ(one_by_one.batches, 0);
    EXPECT_GT(posted.batches, 0);
    EXPECT_GT(posted.batched_writes, 2 * static_cast<size_t>(posted.batches));
  }
}

TEST(PostedWrites, NothingIsHeldWhileTheBusRecords) {
  TestMachine tm;
  LoggingDevice device;
  Attach(tm, device);
  auto& log = tm.Record();
  for (int i = 0; i < 100; ++i) pc::OutByte(kLatchPort, static_cast<uint8_t>(i));
  EXPECT_EQ(log.size(), 100u);
  EXPECT_EQ(device.log.size(), 100u);
  EXPECT_EQ(device.batches, 0);
}

TEST(PostedWrites, TheProgramsEndHandsOverWhatIsHeld) {
  TestMachine tm;
  LoggingDevice device;
  Attach(tm, device);
  const Machine::RunResult result = tm->Run([] {
    for (int i = 0; i < 10; ++i) pc::OutByte(kLatchPort, static_cast<uint8_t>(i));
  });
  EXPECT_FALSE(result.powered_off);
  EXPECT_EQ(device.log.size(), 10u);
  EXPECT_EQ(tm->now(), 10 * MachineConfig{}.port_cost_ns);
}

}  // namespace
}  // namespace platform
