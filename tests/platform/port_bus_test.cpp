// The port bus's table: which device and which of its handlers serve each port, what unclaimed
// and released ports do, and that a recorder sees every access however it is served.
#include "platform/port_bus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// Logs every access it sees as text: "<device> <how> <port> <value>".
class LoggingDevice : public PortDevice {
 public:
  LoggingDevice(std::string name, std::vector<std::string>& log)
      : name_(std::move(name)), log_(log) {}

  uint8_t ReadByte(uint16_t port, Nanoseconds) override {
    Log("read", port, 0);
    return static_cast<uint8_t>(port);
  }
  void WriteByte(uint16_t port, uint8_t value, Nanoseconds) override { Log("write", port, value); }

  // Direct handlers: a byte write and a word read.
  static void DirectWrite(PortDevice& device, uint16_t port, uint8_t value, Nanoseconds) {
    static_cast<LoggingDevice&>(device).Log("direct-write", port, value);
  }
  static uint16_t DirectReadWord(PortDevice& device, uint16_t port, Nanoseconds) {
    static_cast<LoggingDevice&>(device).Log("direct-read-word", port, 0);
    return 0xBEEF;
  }

  void Log(const char* how, uint16_t port, uint16_t value) {
    log_.push_back(name_ + " " + how + " " + std::to_string(port) + " " + std::to_string(value));
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

constexpr PortFunctions kDirect{.write_byte = LoggingDevice::DirectWrite,
                                .read_word = LoggingDevice::DirectReadWord};

// A device that vouches for every round until 1000 ns.
class QuietDevice : public LoggingDevice {
 public:
  using LoggingDevice::LoggingDevice;
  Nanoseconds RoundsQuietUntil(const PollRound&, Nanoseconds) override { return 1000; }
};

// Two devices on one bus, logging into one log.
class PortBusTest : public testing::Test {
 protected:
  std::vector<std::string> log;
  QuietDevice a{"a", log};
  QuietDevice b{"b", log};
  PortBus bus;
};

TEST_F(PortBusTest, ServesEachPortByItsClaimAndFloatsTheRest) {
  bus.Claim(0x100, 4, &a);
  bus.Claim(0x102, &a, kDirect);  // inside a's range: only this port changes
  bus.Claim(0x103, 1, &b);        // a later claim replaces an earlier one

  bus.WriteByte(0x100, 1, 0);
  bus.WriteByte(0x102, 2, 0);
  EXPECT_EQ(bus.ReadByte(0x102, 0), 0x02);    // no direct read: a's virtual one
  EXPECT_EQ(bus.ReadWord(0x102, 0), 0xBEEF);  // the direct word read
  bus.WriteWord(0x100, 0x0504, 0);            // an 8-bit device: two byte writes
  bus.WriteByte(0x103, 3, 0);
  EXPECT_EQ(bus.ReadByte(0x200, 0), 0xFF);  // unclaimed ports float
  EXPECT_EQ(bus.ReadWord(0x200, 0), 0xFFFF);
  bus.WriteByte(0x200, 9, 0);  // and lose writes
  EXPECT_EQ(log, (std::vector<std::string>{"a write 256 1", "a direct-write 258 2", "a read 258 0",
                                           "a direct-read-word 258 0", "a write 256 4",
                                           "a write 257 5", "b write 259 3"}));
}

TEST_F(PortBusTest, ReleaseFloatsEveryPortOfTheDeviceOnly) {
  bus.Claim(0x100, 2, &a);
  bus.Claim(0x102, &a, kDirect);
  bus.Claim(0xFFFF, &a, kDirect);
  bus.Claim(0x110, 1, &b);
  bus.Release(&a);
  bus.WriteByte(0x100, 1, 0);
  bus.WriteByte(0x102, 2, 0);
  bus.WriteByte(0xFFFF, 3, 0);
  EXPECT_EQ(bus.ReadByte(0x101, 0), 0xFF);
  bus.WriteByte(0x110, 3, 0);
  EXPECT_EQ(log, std::vector<std::string>{"b write 272 3"});

  // A released device's handlers are free for the next claims, as many as the table holds.
  for (int round = 0; round < 300; ++round) {
    bus.Claim(0x120, &a, kDirect);
    bus.Release(&a);
  }
  bus.Claim(0x120, &a, kDirect);
  log.clear();
  bus.WriteByte(0x120, 4, 0);
  EXPECT_EQ(log, std::vector<std::string>{"a direct-write 288 4"});
}

TEST_F(PortBusTest, RecorderSeesDirectAndVirtualAccessesAlike) {
  bus.Claim(0x100, 2, &a);
  bus.Claim(0x101, &a, kDirect);
  std::vector<PortAccess> trace;
  bus.SetRecorder(&trace);
  bus.WriteByte(0x100, 7, 10);
  bus.WriteByte(0x101, 8, 20);
  EXPECT_EQ(bus.ReadWord(0x101, 30), 0xBEEF);
  EXPECT_EQ(bus.ReadByte(0x300, 40), 0xFF);
  bus.SetRecorder(nullptr);
  bus.WriteByte(0x100, 9, 50);
  EXPECT_EQ(trace, (std::vector<PortAccess>{{10, 0x100, 8, PortDirection::kWrite, 7},
                                            {20, 0x101, 8, PortDirection::kWrite, 8},
                                            {30, 0x101, 16, PortDirection::kRead, 0xBEEF},
                                            {40, 0x300, 8, PortDirection::kRead, 0xFF}}));
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(PortBusTest, RoundsAreVouchedForOnlyByTheDeviceOwningBothPorts) {
  bus.Claim(0x100, 2, &a);
  bus.Claim(0x101, &a, kDirect);  // other handlers, the same device
  bus.Claim(0x110, 1, &b);
  EXPECT_EQ(bus.RoundsQuietUntil({0x100, 0x8D, 0x101}, 5), 1000);
  EXPECT_EQ(bus.RoundsQuietUntil({0x100, 0x8D, 0x110}, 5), 5);
  EXPECT_EQ(bus.RoundsQuietUntil({0x200, 0x8D, 0x201}, 5), 5);
}

}  // namespace
}  // namespace platform
