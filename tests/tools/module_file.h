// A small reader of 669 files for checking what the demo generator writes, and the song's
// playing time by the sequencer's rules.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools_test {

struct SampleRecord {
  std::string name;
  uint32_t length;
  uint32_t loop_start;
  uint32_t loop_end;
  std::vector<uint8_t> data;
};

struct ModuleFile {
  uint16_t magic;
  std::array<std::string, 3> message;
  uint8_t loop_order;
  std::vector<uint8_t> orders;  // up to, not including, the first FFh
  bool order_end_marked;        // an FFh follows the orders
  std::array<uint8_t, 128> tempos;
  std::array<uint8_t, 128> breaks;
  std::vector<SampleRecord> samples;
  std::vector<std::vector<uint8_t>> patterns;  // 1536 bytes each
};

// The file read by the layout of the format; empty when its size is not exactly what the
// header and the sample records add up to.
std::optional<ModuleFile> ReadModuleFile(const std::vector<uint8_t>& bytes);

// For a module whose tables have been checked: play-timer ticks from the first row step until
// playback returns to the loop order, with the sequencer's tempo look-ahead at each pattern's last
// row and the set-tempo commands.
int64_t TicksBeforeLoop(const ModuleFile& module);

inline constexpr double kTickSeconds = 0.00992;

}  // namespace tools_test
