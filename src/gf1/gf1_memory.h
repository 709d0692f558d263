// The card's sample memory (DRAM): 20 significant address bits, 256 KiB to 1 MiB installed in
// banks from address 0. Above the installed memory writes are lost and reads give 0; nothing
// aliases onto the installed banks. Power-on contents are zero.
#pragma once

#include <cstdint>

#include "hardware/gf1_chip.h"
#include "platform/zeroed_bytes.h"

namespace gf1 {

class CardMemory {
 public:
  static constexpr uint32_t kAddressMask = gf1_chip::kAddressMask;
  static constexpr uint32_t kAddressSpace = kAddressMask + 1;

  // installed_kib must lie in 256..1024; anything else throws std::invalid_argument.
  explicit CardMemory(uint32_t installed_kib);

  uint8_t Peek(uint32_t address) const { return bytes_[address & kAddressMask]; }
  // Taken by every card-memory store of a sample upload: inline.
  void Poke(uint32_t address, uint8_t value) {
    address &= kAddressMask;
    if (address >= installed_bytes_) return;
    bytes_[address] = value;
    if (address == 0) bytes_[kAddressSpace] = value;
    stored_ = true;
  }
  // Where `count` bytes from `address` on may be stored one after another, as Poke would store
  // them: null unless they all lie in the installed memory above address 0 (whose byte has a
  // copy).
  uint8_t* StoreRun(uint32_t address, uint32_t count) {
    if (address == 0 || address >= installed_bytes_ || count > installed_bytes_ - address) {
      return nullptr;
    }
    stored_ = true;
    return bytes_.data() + address;
  }
  // Differs from what it was last time whenever a byte has been stored since, so that a copy of
  // some bytes can tell whether it still holds. (Counted when asked, not at each store: an
  // upload stores bytes one after another.)
  uint32_t generation() const {
    if (stored_) {
      ++generation_;
      stored_ = false;
    }
    return generation_;
  }

  // The whole 1 MiB address space (zero above the installed memory), for the mixer, followed by
  // a copy of byte 0, so the byte after any address is bytes()[address + 1], and by zeros, so
  // that a 16-byte load at any address stays inside.
  const uint8_t* bytes() const { return bytes_.data(); }

 private:
  uint32_t installed_bytes_;
  mutable uint32_t generation_ = 0;
  mutable bool stored_ = false;
  platform::ZeroedBytes bytes_;
};

}  // namespace gf1
