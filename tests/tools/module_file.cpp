/*
 * Parses module bytes into a ModuleFile and computes how long the song plays before it loops. One
 * offset moves through the header, the sample records, the patterns and the sample data, in that
 * order. The reader checks sizes, not table values, so TicksBeforeLoop relies on its caller to
 * have checked orders, loop order, breaks and tempos.
 */
#include "tools/module_file.h"

namespace tools_test {

namespace {

constexpr size_t kHeaderSize = 497;
constexpr size_t kRecordSize = 25;
// 64 rows of 8 channels with 3 bytes each.
constexpr size_t kPatternSize = 1536;
// Indexed by tempo; a row lasts one tick more than its entry, so tempo 2 gives 6 ticks.
constexpr uint8_t kTempoTicks[16] = {0, 2, 5, 8, 11, 15, 20, 22, 24, 27, 30, 34, 37, 41, 44, 47};

// Little-endian. The top byte is widened to unsigned first, because shifting it as an int could
// reach the sign bit. The caller makes sure that four bytes are there.
uint32_t Word32(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
         (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

}  // namespace

std::optional<ModuleFile> ReadModuleFile(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < kHeaderSize) return std::nullopt;
  ModuleFile module;
  module.magic = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
  for (int line = 0; line < 3; ++line) {
    module.message[line].assign(bytes.begin() + 2 + 36 * line, bytes.begin() + 38 + 36 * line);
  }
  const size_t sample_count = bytes[110];
  const size_t pattern_count = bytes[111];
  module.loop_order = bytes[112];
  size_t order = 0;
  while (order < 128 && bytes[113 + order] != 0xFF) module.orders.push_back(bytes[113 + order++]);
  module.order_end_marked = order < 128;
  for (size_t i = 0; i < 128; ++i) {
    module.tempos[i] = bytes[241 + i];
    module.breaks[i] = bytes[369 + i];
  }
  size_t at = kHeaderSize;
  if (bytes.size() < at + kRecordSize * sample_count) return std::nullopt;
  // 64 bits wide, so that the sum of up to 255 lengths of 32 bits cannot wrap round and match the
  // file size by accident.
  uint64_t data_size = 0;
  for (size_t i = 0; i < sample_count; ++i, at += kRecordSize) {
    SampleRecord record;
    record.name.assign(bytes.begin() + at, bytes.begin() + at + 13);
    record.length = Word32(bytes, at + 13);
    record.loop_start = Word32(bytes, at + 17);
    record.loop_end = Word32(bytes, at + 21);
    data_size += record.length;
    module.samples.push_back(record);
  }
  // Exact equality also keeps every range copied below inside the buffer.
  if (bytes.size() != at + kPatternSize * pattern_count + data_size) return std::nullopt;
  for (size_t p = 0; p < pattern_count; ++p, at += kPatternSize) {
    module.patterns.emplace_back(bytes.begin() + at, bytes.begin() + at + kPatternSize);
  }
  for (SampleRecord& record : module.samples) {
    record.data.assign(bytes.begin() + at, bytes.begin() + at + record.length);
    at += record.length;
  }
  return module;
}

int64_t TicksBeforeLoop(const ModuleFile& module) {
  const size_t last_order = module.orders.size() - 1;
  size_t order = 0;
  unsigned row = 0;
  unsigned tempo = module.tempos[module.orders[0]];
  int64_t ticks = 0;
  for (;;) {
    const uint8_t pattern = module.orders[order];
    const bool last_row = row >= module.breaks[pattern];
    const size_t next = order >= last_order ? module.loop_order : order + 1;
    // The last row already runs at the next pattern's tempo. This comes before the commands are
    // read, so a set-tempo command on that row overrides it and carries over into the next
    // pattern.
    if (last_row) tempo = module.tempos[module.orders[next]];
    for (int channel = 0; channel < 8; ++channel) {
      const uint8_t command = module.patterns[pattern][row * 24 + channel * 3 + 2];
      // Channels are scanned upwards, so the highest one wins when several set the tempo on a row.
      if ((command >> 4) == 5) tempo = command & 0x0F;
    }
    ticks += kTempoTicks[tempo] + 1;
    if (!last_row) {
      ++row;
      continue;
    }
    // Checked after the row's ticks are added, so the final row counts in full.
    if (order >= last_order) return ticks;
    order = next;
    row = 0;
  }
}

}  // namespace tools_test
