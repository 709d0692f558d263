// 669 files built in code for the playback tests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/test_machine.h"

namespace playback_test {

struct Slot {
  uint8_t b0 = 0xFF, b1 = 0x00, b2 = 0xFF;  // no note, no volume, no command
};

// A slot with a note (0..63) of a sample (0..63) at a volume (0..15).
Slot Note(uint8_t note, uint8_t sample, uint8_t volume, uint8_t command = 15, uint8_t value = 0);
// A slot without a note: FEh changes the volume, FFh leaves it.
Slot VolumeOnly(uint8_t volume, uint8_t command = 15, uint8_t value = 0);
Slot Command(uint8_t command, uint8_t value);

struct Pattern {
  std::array<Slot, 64 * 8> slots{};
  Slot& at(int row, int channel) { return slots[row * 8 + channel]; }
};

struct SampleSpec {
  std::vector<uint8_t> data;
  std::optional<uint32_t> length;  // as recorded; the data size by default
  uint32_t loop_start = 0;
  uint32_t loop_end = 0x000FFFFF;  // no loop
};

SampleSpec OneShot(std::vector<uint8_t> data, std::optional<uint32_t> length = std::nullopt);
SampleSpec Looped(std::vector<uint8_t> data, uint32_t loop_start, uint32_t loop_end);

struct ModuleBuilder {
  std::vector<SampleSpec> samples;
  std::vector<Pattern> patterns{Pattern{}};
  std::vector<uint8_t> orders{0};  // the rest of the list is FFh
  uint8_t loop_order = 0;
  std::array<uint8_t, 128> tempo_list{};
  std::array<uint8_t, 128> break_list = [] {
    std::array<uint8_t, 128> b;
    b.fill(63);
    return b;
  }();
  std::optional<uint8_t> sample_count, pattern_count;  // header counts other than the real ones
  std::vector<uint8_t> trailing;

  std::vector<uint8_t> Build() const;
};

// Bytes 0..n-1 of a recognisable sample: byte k of sample `seed` is (k * 7 + seed) mod 256.
std::vector<uint8_t> SampleBytes(uint32_t n, uint8_t seed);

// Writes the file as SONG.669 into the machine's drive C: and loads it.
bool WriteAndLoad(test_support::TestMachine& tm, const std::vector<uint8_t>& file);

}  // namespace playback_test
