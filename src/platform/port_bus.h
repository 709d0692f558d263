// The ISA I/O port bus. Devices claim port ranges when the machine is assembled; unclaimed ports
// read FFh and ignore writes. An optional recorder logs every access for tests.
//
// Posted writes: one device may let the bus hold back some of the writes to its ports (the ones
// that only latch a value or store into its own memory) and take them later in a batch, in
// order, each with the time it was made; the machine hands them over before any other access,
// event, interrupt or service reaches the machine, so nothing can tell them from writes taken
// one by one. A sample upload is such a run of writes.
//
// Busy waits poll in rounds: a select value written to one port, then a byte read at another.
// A device that knows its state may vouch that further rounds read the same byte and change
// nothing until a given machine time, so the machine can pass over them in one step.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/machine_time.h"

namespace platform {

// One round of a busy wait: `select` written to select_port, then one byte read at data_port.
struct PollRound {
  uint16_t select_port;
  uint8_t select;
  uint16_t data_port;
};

// A write held back by the bus: the port in the low half, the value in the high half. Each
// port is held back for one width only (PortBus::AllowPosting), so the width goes without
// saying.
using PostedWrite = uint32_t;
constexpr PostedWrite MakePostedWrite(uint16_t port, uint16_t value) {
  return port | (uint32_t{value} << 16);
}
constexpr uint16_t PostedPort(PostedWrite write) {
  return static_cast<uint16_t>(write);
}
constexpr uint16_t PostedValue(PostedWrite write) {
  return static_cast<uint16_t>(write >> 16);
}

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
  // Writes the bus held back for this device (PortBus::AllowPosting), in the order they were
  // made, write i at first + i x spacing. A device that lets the bus hold writes takes them here.
  virtual void WritePosted(std::span<const PostedWrite> writes, Nanoseconds first,
                           Nanoseconds spacing);
};

// Direct handlers for one port of a device, so that a hot port needs neither a virtual call
// nor the device's own port decoding. A null entry leaves that access to the device's virtual
// function.
struct PortFunctions {
  uint8_t (*read_byte)(PortDevice& device, uint16_t port, Nanoseconds now) = nullptr;
  void (*write_byte)(PortDevice& device, uint16_t port, uint8_t value, Nanoseconds now) = nullptr;
  uint16_t (*read_word)(PortDevice& device, uint16_t port, Nanoseconds now) = nullptr;
  void (*write_word)(PortDevice& device, uint16_t port, uint16_t value, Nanoseconds now) = nullptr;
  bool operator==(const PortFunctions&) const = default;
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
  // The most writes held back at once.
  static constexpr uint32_t kPostedCapacity = 4096;

  PortBus();
  // Claims ports first .. first + count - 1 for device (a later claim replaces an earlier one).
  void Claim(uint16_t first, uint16_t count, PortDevice* device);
  // Claims one port for device with direct handlers for some of its accesses.
  void Claim(uint16_t port, PortDevice* device, const PortFunctions& functions);
  void Release(PortDevice* device);

  // Every port access of the machine comes here: inline, one table look-up and one call.
  uint8_t ReadByte(uint16_t port, Nanoseconds now) {
    if (recorder_ != nullptr) [[unlikely]] {
      return RecordedReadByte(port, now);
    }
    const Handlers& h = handlers_[owner_[port]];
    return h.read_byte(*h.device, port, now);
  }
  uint16_t ReadWord(uint16_t port, Nanoseconds now) {
    if (recorder_ != nullptr) [[unlikely]] {
      return RecordedReadWord(port, now);
    }
    const Handlers& h = handlers_[owner_[port]];
    return h.read_word(*h.device, port, now);
  }
  void WriteByte(uint16_t port, uint8_t value, Nanoseconds now) {
    if (recorder_ != nullptr) [[unlikely]] {
      return RecordedWriteByte(port, value, now);
    }
    const Handlers& h = handlers_[owner_[port]];
    h.write_byte(*h.device, port, value, now);
  }
  void WriteWord(uint16_t port, uint16_t value, Nanoseconds now) {
    if (recorder_ != nullptr) [[unlikely]] {
      return RecordedWriteWord(port, value, now);
    }
    const Handlers& h = handlers_[owner_[port]];
    h.write_word(*h.device, port, value, now);
  }

  // Lets `device`, which owns them, have writes to `ports` held back: writes that raise no
  // interrupt request, schedule no event and change nothing that another device, or the
  // device's own reads before it takes them, could see. (A write that only lowers the device's
  // interrupt line or cancels its events may be held: nothing can tell before the next access
  // or event, and the writes are taken before either.) One device on a bus: another device's
  // writes are made one by one.
  struct PostedPort {
    uint16_t port;
    uint8_t width;  // 8 or 16: the one width held back at this port
  };
  void AllowPosting(PortDevice* device, std::span<const PostedPort> ports);

  // Holds a write back when its port allows it and the machine has room open; else leaves it
  // to the caller to make. Taken by every port write: inline, one test of the port's rule and
  // the room together.
  bool Post(uint16_t port, uint16_t value, uint8_t width) {
    const ptrdiff_t at = posted_at_;
    if ((at & HoldSign(port, width)) >= 0) return false;
    posted_end()[at] = MakePostedWrite(port, value);
    posted_at_ = at + 1;
    return true;
  }
  size_t posted_count() const { return static_cast<size_t>(posted_at_ - posted_start_); }
  // True from OpenPosting until the writes are taken.
  bool posting_open() const { return posted_start_ != 0; }
  // Whether Post would hold the write with room open.
  bool MayPost(uint16_t port, uint8_t width) const { return HoldSign(port, width) < 0; }
  // Lets up to `room` writes (at most kPostedCapacity) be held back; not while a recorder is
  // set or writes are held.
  void OpenPosting(size_t room) {
    if (recorder_ == nullptr && posted_at_ == posted_start_) {
      posted_start_ = -static_cast<ptrdiff_t>(std::min<size_t>(kPostedCapacity, room));
      posted_at_ = posted_start_;
    }
  }
  // Hands the writes held back to the device, the first made at `first` and each next one
  // `spacing` later, and holds nothing more back until posting is opened again.
  void TakePosted(Nanoseconds first, Nanoseconds spacing) {
    const size_t count = posted_count();
    const PostedWrite* writes = posted_end() + posted_start_;
    posted_start_ = 0;
    posted_at_ = 0;
    if (count != 0) {
      posting_device_->WritePosted(std::span<const PostedWrite>(writes, count), first, spacing);
    }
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
  // How one port is served: every entry set, the device's virtual functions where it has no
  // direct handler. Index 0 is the floating bus of unclaimed ports.
  struct Handlers : PortFunctions {
    PortDevice* device = nullptr;
  };

  // The accesses while a recorder is set, kept out of the way of the others.
  [[gnu::noinline]] uint8_t RecordedReadByte(uint16_t port, Nanoseconds now);
  [[gnu::noinline]] uint16_t RecordedReadWord(uint16_t port, Nanoseconds now);
  [[gnu::noinline]] void RecordedWriteByte(uint16_t port, uint8_t value, Nanoseconds now);
  [[gnu::noinline]] void RecordedWriteWord(uint16_t port, uint16_t value, Nanoseconds now);
  void Record(Nanoseconds now, uint16_t port, uint8_t width, PortDirection dir, uint16_t value) {
    if (recorder_ != nullptr) recorder_->push_back(PortAccess{now, port, width, dir, value});
  }
  uint8_t Install(PortDevice* device, const PortFunctions& functions);
  void Own(uint32_t port, uint8_t index);

  std::array<Handlers, 256> handlers_;
  size_t handlers_used_ = 1;
  std::array<uint8_t, 65536> owner_{};  // handlers index per port
  uint32_t claimed_first_ = 65535;      // every port ever claimed lies in this span
  uint32_t claimed_last_ = 0;
  std::vector<PortAccess>* recorder_ = nullptr;
  // Posting. A port's rule has bit 7 set when its byte writes may be held, bit 6 for its word
  // writes; HoldSign moves the bit for `width` to the sign.
  static constexpr uint8_t kHoldBytes = 0x80;
  static constexpr uint8_t kHoldWords = 0x40;
  ptrdiff_t HoldSign(uint16_t port, uint8_t width) const {
    const uint8_t rule = post_rules_[port];
    return width == 8 ? static_cast<int8_t>(rule) : static_cast<int8_t>(rule << 1);
  }
  PostedWrite* posted_end() { return posted_.data() + kPostedCapacity; }
  PortDevice* posting_device_ = nullptr;
  // The writes held are posted_end()[posted_start_] up to before posted_end()[posted_at_]:
  // both are 0 while posting is closed, and posted_at_ is below 0 while there is room, so that
  // one sign tells Post both whether the port's rule and the room allow the write. (Counted in
  // a type other than PostedWrite's, so that storing a write does not make the compiler load
  // them again.)
  ptrdiff_t posted_start_ = 0;
  ptrdiff_t posted_at_ = 0;
  std::array<uint8_t, 65536> post_rules_{};  // per port
  std::array<PostedWrite, kPostedCapacity> posted_;
};

}  // namespace platform
