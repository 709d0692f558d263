// The ISA I/O port bus. Devices claim port ranges when the machine is assembled; unclaimed ports
// read FFh and ignore writes. An optional recorder logs every access for tests.
//
// Busy waits poll in rounds: a select value written to one port, then a byte read at another.
// A device that knows its state may vouch that further rounds read the same byte and change
// nothing until a given machine time, so the machine can pass over them in one step.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/machine_time.h"

namespace platform {

// One round of a busy wait: `select` written to select_port, then one byte read at data_port.
struct PollRound {
  uint16_t select_port;
  uint8_t select;
  uint16_t data_port;
};

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t ReadByte(uint16_t port, Nanoseconds now) = 0;
  virtual void WriteByte(uint16_t port, uint8_t value, Nanoseconds now) = 0;
  // A 16-bit transfer; an 8-bit device sees two byte accesses, low byte at port, high at port + 1.
  virtual uint16_t ReadWord(uint16_t port, Nanoseconds now);
  virtual void WriteWord(uint16_t port, uint16_t value, Nanoseconds now);
  // Asked right after `round` was made at `now` on this device (it owns both ports): the
  // machine time before which every further round, with no other access in between, reads the
  // byte this one read and leaves the device as it is. `now` makes no promise.
  virtual Nanoseconds RoundsQuietUntil(const PollRound& round, Nanoseconds now);
};

enum class PortDirection : uint8_t { kRead, kWrite };

struct PortAccess {
  Nanoseconds time;
  uint16_t port;
  uint8_t width;  // 8 or 16
  PortDirection direction;
  uint16_t value;
  bool operator==(const PortAccess&) const = default;
};

class PortBus {
 public:
  PortBus();
  // Claims ports first .. first + count - 1 for device (a later claim replaces an earlier one).
  void Claim(uint16_t first, uint16_t count, PortDevice* device);
  void Release(PortDevice* device);

  // Every port access of the machine comes here: inline.
  uint8_t ReadByte(uint16_t port, Nanoseconds now) {
    PortDevice* device = devices_[owner_[port]];
    const uint8_t value = device != nullptr ? device->ReadByte(port, now) : 0xFF;
    Record(now, port, 8, PortDirection::kRead, value);
    return value;
  }
  uint16_t ReadWord(uint16_t port, Nanoseconds now) {
    PortDevice* device = devices_[owner_[port]];
    const uint16_t value = device != nullptr ? device->ReadWord(port, now) : 0xFFFF;
    Record(now, port, 16, PortDirection::kRead, value);
    return value;
  }
  void WriteByte(uint16_t port, uint8_t value, Nanoseconds now) {
    Record(now, port, 8, PortDirection::kWrite, value);
    if (PortDevice* device = devices_[owner_[port]]) device->WriteByte(port, value, now);
  }
  void WriteWord(uint16_t port, uint16_t value, Nanoseconds now) {
    Record(now, port, 16, PortDirection::kWrite, value);
    if (PortDevice* device = devices_[owner_[port]]) device->WriteWord(port, value, now);
  }

  // PortDevice::RoundsQuietUntil of the device that owns both ports of `round`; `now` when
  // they belong to different devices or to none.
  Nanoseconds RoundsQuietUntil(const PollRound& round, Nanoseconds now);

  // Every access from now on is appended to *log (nullptr stops recording).
  void SetRecorder(std::vector<PortAccess>* log) { recorder_ = log; }
  // Logs `count` rounds passed over without their accesses, each of which read `value`: the
  // accesses `cost` apart, the first `cost` after `start`.
  void RecordRounds(const PollRound& round, uint8_t value, Nanoseconds start, Nanoseconds cost,
                    uint64_t count);

 private:
  void Record(Nanoseconds now, uint16_t port, uint8_t width, PortDirection dir, uint16_t value) {
    if (recorder_ != nullptr) recorder_->push_back(PortAccess{now, port, width, dir, value});
  }

  std::vector<PortDevice*> devices_;    // index 0 is "no device"
  std::array<uint8_t, 65536> owner_{};  // device index per port
  std::vector<PortAccess>* recorder_ = nullptr;
};

}  // namespace platform
