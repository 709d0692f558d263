#include "platform/port_bus.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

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

PortBus::PortBus() {
  devices_.push_back(nullptr);
}

void PortBus::Claim(uint16_t first, uint16_t count, PortDevice* device) {
  auto it = std::find(devices_.begin(), devices_.end(), device);
  if (it == devices_.end()) {
    if (devices_.size() == 256) throw std::length_error("too many port devices");
    devices_.push_back(device);
    it = devices_.end() - 1;
  }
  const auto index = static_cast<uint8_t>(it - devices_.begin());
  for (uint32_t p = first; p < uint32_t{first} + count && p < 65536; ++p) owner_[p] = index;
}

void PortBus::Release(PortDevice* device) {
  const auto it = std::find(devices_.begin() + 1, devices_.end(), device);
  if (it == devices_.end()) return;
  const auto index = static_cast<uint8_t>(it - devices_.begin());
  for (auto& owner : owner_) {
    if (owner == index) owner = 0;
  }
  *it = nullptr;
}

Nanoseconds PortBus::RoundsQuietUntil(const PollRound& round, Nanoseconds now) {
  const uint8_t owner = owner_[round.data_port];
  PortDevice* device = devices_[owner];
  if (device == nullptr || owner_[round.select_port] != owner) return now;
  return device->RoundsQuietUntil(round, now);
}

void PortBus::RecordRounds(const PollRound& round, uint8_t value, Nanoseconds start,
                           Nanoseconds cost, uint64_t count) {
  if (recorder_ == nullptr) return;
  for (uint64_t i = 0; i < count; ++i) {
    start += cost;
    Record(start, round.select_port, 8, PortDirection::kWrite, round.select);
    start += cost;
    Record(start, round.data_port, 8, PortDirection::kRead, value);
  }
}

}  // namespace platform
