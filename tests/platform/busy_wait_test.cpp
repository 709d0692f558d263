// Busy waits: PollUntilAnySet makes the same port accesses at the same machine times as the
// loop written out, with the PC timer's interrupts at their own times, while it passes over the
// rounds that the device vouches for without making them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "platform/pc.h"
#include "support/test_machine.h"

namespace platform {
namespace {

using test_support::TestMachine;

constexpr uint16_t kSelectPort = 0x310;
constexpr uint16_t kDataPort = 0x311;
constexpr uint8_t kStatus = 0x8D;
constexpr uint8_t kReady = 0x01;
constexpr Nanoseconds kMs = 1'000'000;

// A status register behind a select port: its bit 0 rises at rise_at. It vouches for the rounds
// that poll the status while it is selected, until the rise.
class RisingStatus : public PortDevice {
 public:
  Nanoseconds rise_at = kNever;
  bool vouches = true;
  int reads = 0;

  uint8_t ReadByte(uint16_t port, Nanoseconds now) override {
    if (port != kDataPort) return 0xFF;
    ++reads;
    return selected_ == kStatus && now >= rise_at ? kReady : 0x00;
  }
  void WriteByte(uint16_t port, uint8_t value, Nanoseconds) override {
    if (port == kSelectPort) selected_ = value;
  }
  Nanoseconds RoundsQuietUntil(const PollRound& round, Nanoseconds now) override {
    const bool status_poll = vouches && round.select_port == kSelectPort &&
                             round.data_port == kDataPort && round.select == kStatus &&
                             selected_ == kStatus;
    return status_poll && now < rise_at ? rise_at : now;
  }

 private:
  uint8_t selected_ = 0;
};

// The PC timer's handler leaves another register selected, as a handler sharing the device may.
std::vector<Nanoseconds> g_ticks;
void TickHandler() {
  g_ticks.push_back(BoundMachine().now());
  pc::OutByte(kSelectPort, 0x00);
  pc::OutByte(0x20, 0x20);
}

struct Case {
  const char* name;
  Nanoseconds rise_at;
  uint32_t max_rounds;
  bool interrupts = true;
  Nanoseconds port_cost_ns = 1000;
  bool vouches = true;
};

struct Outcome {
  uint8_t value;
  Nanoseconds end;
  std::vector<PortAccess> trace;
  std::vector<Nanoseconds> ticks;
  int reads;
};

// Polls the status from power-on, by PollUntilAnySet or by the loop written out.
Outcome Poll(const Case& c, bool written_out) {
  MachineConfig config;
  config.port_cost_ns = c.port_cost_ns;
  TestMachine tm(config);
  RisingStatus status;
  status.rise_at = c.rise_at;
  status.vouches = c.vouches;
  tm->bus().Claim(kSelectPort, 2, &status);
  g_ticks.clear();
  pc::SetVector(0x08, TickHandler);
  if (!c.interrupts) pc::DisableInterrupts();
  auto& trace = tm.Record();
  uint8_t value = 0;
  if (written_out) {
    for (uint32_t round = 0; round < c.max_rounds; ++round) {
      pc::OutByte(kSelectPort, kStatus);
      value = pc::InByte(kDataPort);
      if (value & kReady) break;
    }
  } else {
    value = pc::PollUntilAnySet(kSelectPort, kStatus, kDataPort, kReady, c.max_rounds);
  }
  return Outcome{value, tm->now(), trace, g_ticks, status.reads};
}

TEST(BusyWait, PassesOverQuietRoundsWithTheAccessesAndTimesOfTheLoopWrittenOut) {
  const Case cases[] = {
      {"rises after two PC timer ticks", 130 * kMs, 1'000'000},
      {"rises with interrupts off: the ticks wait", 130 * kMs, 1'000'000, false},
      {"never rises: gives up after the last round", kNever, 100'000},
      {"the last round comes before the rise", 130 * kMs, 20'000},
      {"rises exactly at a read", 100'000, 1'000'000},
      {"rises just after a read", 100'001, 1'000'000},
      {"rises before the first read", 1, 1'000'000},
      {"bus cycles that take no time", kNever, 1000, true, 0},
      {"a device that vouches for nothing", 5 * kMs, 1'000'000, true, 1000, false},
      {"no rounds at all", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome written = Poll(c, true);
    const Outcome passed = Poll(c, false);
    EXPECT_EQ(passed.value, written.value);
    EXPECT_EQ(passed.end, written.end);
    EXPECT_EQ(passed.ticks, written.ticks);
    EXPECT_EQ(passed.trace.size(), written.trace.size());
    EXPECT_TRUE(passed.trace == written.trace);
    if (c.vouches) {
      // The first round, one or two at each PC timer event (every 54.9 ms) and the last.
      EXPECT_LE(passed.reads, 8);
    } else {
      EXPECT_EQ(passed.reads, written.reads);
    }
  }
}

TEST(BusyWait, EveryRoundIsMadeWhenTheMachineIsToldNotToPassOverAny) {
  MachineConfig config;
  config.pass_quiet_rounds = false;
  TestMachine tm(config);
  RisingStatus status;
  status.rise_at = 3 * kMs;
  tm->bus().Claim(kSelectPort, 2, &status);
  EXPECT_EQ(pc::PollUntilAnySet(kSelectPort, kStatus, kDataPort, kReady, 1'000'000), kReady);
  EXPECT_EQ(status.reads, 3 * kMs / 2000);  // a round every 2 us, the last at the rise
}

}  // namespace
}  // namespace platform
