/*
 * Each port holds a one-byte index into a table of handler sets, and an access calls through the
 * set found there; entry 0 stands for unclaimed ports. Claiming installs or reuses a set and
 * points ports at it, while releasing a device empties its sets and sends their ports back to
 * entry 0. The default word transfers split into byte accesses, so a device needs only its byte
 * functions. With a recorder set, accesses are logged as well as dispatched through the same
 * table.
 */
#include "platform/port_bus.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

// Low byte first, both at the same time: 34h then 12h gives 1234h. The cast wraps port FFFFh to 0
// for the high byte.
uint16_t PortDevice::ReadWord(uint16_t port, Nanoseconds now) {
  const uint8_t low = ReadByte(port, now);
  const uint8_t high = ReadByte(static_cast<uint16_t>(port + 1), now);
  return static_cast<uint16_t>(low | (high << 8));
}

void PortDevice::WriteWord(uint16_t port, uint16_t value, Nanoseconds now) {
  WriteByte(port, static_cast<uint8_t>(value), now);
  WriteByte(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8), now);
}

Nanoseconds PortDevice::RoundsQuietUntil(const PollRound&, Nanoseconds now) {
  return now;
}

// Reached when a device given to AllowPosting does not override this. TakePosted has already
// closed posting by then, so the held writes are not offered again.
void PortDevice::WritePosted(std::span<const PostedWrite>, Nanoseconds, Nanoseconds) {
  throw std::logic_error("a port device holds writes back but does not take them");
}

namespace {

// Unclaimed ports: reads float high, writes are lost.
class FloatingBus final : public PortDevice {
 public:
  uint8_t ReadByte(uint16_t, Nanoseconds) override { return 0xFF; }
  void WriteByte(uint16_t, uint8_t, Nanoseconds) override {}
};
FloatingBus floating_bus;

uint8_t VirtualReadByte(PortDevice& device, uint16_t port, Nanoseconds now) {
  return device.ReadByte(port, now);
}
void VirtualWriteByte(PortDevice& device, uint16_t port, uint8_t value, Nanoseconds now) {
  device.WriteByte(port, value, now);
}
uint16_t VirtualReadWord(PortDevice& device, uint16_t port, Nanoseconds now) {
  return device.ReadWord(port, now);
}
void VirtualWriteWord(PortDevice& device, uint16_t port, uint16_t value, Nanoseconds now) {
  device.WriteWord(port, value, now);
}

// The functions given, and the device's virtual functions for the accesses they leave out.
PortFunctions Completed(const PortFunctions& given) {
  PortFunctions f = given;
  if (f.read_byte == nullptr) f.read_byte = VirtualReadByte;
  if (f.write_byte == nullptr) f.write_byte = VirtualWriteByte;
  if (f.read_word == nullptr) f.read_word = VirtualReadWord;
  if (f.write_word == nullptr) f.write_word = VirtualWriteWord;
  return f;
}

}  // namespace

PortBus::PortBus() {
  // owner_ starts zeroed, so every port begins at this entry.
  static_cast<PortFunctions&>(handlers_[0]) = Completed({});
  handlers_[0].device = &floating_bus;
}

uint8_t PortBus::Install(PortDevice* device, const PortFunctions& functions) {
  Handlers wanted;
  // Filling the gaps before comparing lets a set match an installed one, whose gaps were filled
  // the same way.
  static_cast<PortFunctions&>(wanted) = Completed(functions);
  wanted.device = device;
  const auto first = handlers_.begin() + 1;
  const auto end = handlers_.begin() + static_cast<std::ptrdiff_t>(handlers_used_);
  auto it = std::find_if(first, end, [&](const Handlers& h) {
    return h.device == device && static_cast<const PortFunctions&>(h) == wanted;
  });
  if (it == end) {
    // An entry emptied by Release can be reused because no port points at it any more.
    it = std::find_if(first, end, [](const Handlers& h) { return h.device == nullptr; });
  }
  if (it == end) {
    // Entry 0 is taken, leaving 255 sets, and every index fits the byte in owner_.
    if (handlers_used_ == handlers_.size()) throw std::length_error("too many port handlers");
    ++handlers_used_;
  }
  *it = wanted;
  return static_cast<uint8_t>(it - handlers_.begin());
}

void PortBus::Claim(uint16_t first, uint16_t count, PortDevice* device) {
  const uint8_t index = Install(device, {});
  // The 32-bit counter ends the range at port FFFFh: first FFF0h with count 20h claims 16 ports
  // and does not wrap to 0.
  for (uint32_t p = first; p < uint32_t{first} + count && p < 65536; ++p) Own(p, index);
}

void PortBus::Claim(uint16_t port, PortDevice* device, const PortFunctions& functions) {
  Own(port, Install(device, functions));
}

void PortBus::Own(uint32_t port, uint8_t index) {
  owner_[port] = index;
  // The span starts inverted (65535 to 0), so the first claim sets both ends. It never shrinks.
  claimed_first_ = std::min(claimed_first_, port);
  claimed_last_ = std::max(claimed_last_, port);
}

void PortBus::AllowPosting(PortDevice* device, std::span<const PostedPort> ports) {
  if (posting_device_ != nullptr && posting_device_ != device) return;
  posting_device_ = device;
  for (const PostedPort& p : ports) post_rules_[p.port] = p.width == 8 ? kHoldBytes : kHoldWords;
}

void PortBus::Release(PortDevice* device) {
  if (device == posting_device_) {
    posting_device_ = nullptr;
    post_rules_.fill(0);
  }
  // Maps old index to new, so one pass over the ports suffices: if the device holds entries 2 and
  // 5, those become 0 and 3 stays 3.
  std::array<uint8_t, 256> kept;
  for (size_t i = 0; i < kept.size(); ++i) kept[i] = static_cast<uint8_t>(i);
  bool claimed = false;
  for (size_t i = 1; i < handlers_used_; ++i) {
    if (handlers_[i].device != device) continue;
    handlers_[i].device = nullptr;
    kept[i] = 0;
    claimed = true;
  }
  if (!claimed) return;
  for (uint32_t port = claimed_first_; port <= claimed_last_; ++port) {
    owner_[port] = kept[owner_[port]];
  }
}

Nanoseconds PortBus::RoundsQuietUntil(const PollRound& round, Nanoseconds now) {
  PortDevice* device = handlers_[owner_[round.data_port]].device;
  // Devices are compared, not indexes, since two ports of one device may use different handler
  // sets.
  if (owner_[round.data_port] == 0 || handlers_[owner_[round.select_port]].device != device) {
    return now;
  }
  return device->RoundsQuietUntil(round, now);
}

uint8_t PortBus::RecordedReadByte(uint16_t port, Nanoseconds now) {
  const Handlers& h = handlers_[owner_[port]];
  const uint8_t value = h.read_byte(*h.device, port, now);
  Record(now, port, 8, PortDirection::kRead, value);
  return value;
}

// Logged as one 16-bit access even if the device splits it into bytes, as that split bypasses the
// bus.
uint16_t PortBus::RecordedReadWord(uint16_t port, Nanoseconds now) {
  const Handlers& h = handlers_[owner_[port]];
  const uint16_t value = h.read_word(*h.device, port, now);
  Record(now, port, 16, PortDirection::kRead, value);
  return value;
}

// Logged before the call, so the entry precedes any access the handler itself makes on this bus;
// reads must wait for their value.
void PortBus::RecordedWriteByte(uint16_t port, uint8_t value, Nanoseconds now) {
  Record(now, port, 8, PortDirection::kWrite, value);
  const Handlers& h = handlers_[owner_[port]];
  h.write_byte(*h.device, port, value, now);
}

void PortBus::RecordedWriteWord(uint16_t port, uint16_t value, Nanoseconds now) {
  Record(now, port, 16, PortDirection::kWrite, value);
  const Handlers& h = handlers_[owner_[port]];
  h.write_word(*h.device, port, value, now);
}

void PortBus::RecordRounds(const PollRound& round, uint8_t value, Nanoseconds start,
                           Nanoseconds cost, uint64_t count) {
  if (recorder_ == nullptr) return;
  // With start 1000, cost 200 and count 2, writes are logged at 1200 and 1600, reads at 1400 and
  // 1800.
  for (uint64_t i = 0; i < count; ++i) {
    start += cost;
    Record(start, round.select_port, 8, PortDirection::kWrite, round.select);
    start += cost;
    Record(start, round.data_port, 8, PortDirection::kRead, value);
  }
}

}  // namespace platform
