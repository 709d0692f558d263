// A 64-bit FNV-1a hash over 16-bit samples (little-endian bytes), fed in pieces, so a golden
// test can record a whole render in one number.
#pragma once

#include <cstdint>
#include <span>

namespace test_support {

class SampleHash {
 public:
  void Add(std::span<const int16_t> samples) {
    for (const int16_t s : samples) {
      const auto u = static_cast<uint16_t>(s);
      AddByte(static_cast<uint8_t>(u));
      AddByte(static_cast<uint8_t>(u >> 8));
    }
  }
  uint64_t value() const { return hash_; }

 private:
  void AddByte(uint8_t byte) { hash_ = (hash_ ^ byte) * 0x100000001B3ull; }
  uint64_t hash_ = 0xCBF29CE484222325ull;
};

}  // namespace test_support
