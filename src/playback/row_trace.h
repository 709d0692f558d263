// The sequencer's row steps, reported on the machine's debug channel (pc::DebugRecord) as they
// run: the headless event log, the play list and the renderer follow the song by them. A record
// is kRowStepRecord, then the order entry and the row played, then the Tempo in force after it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/pc.h"

struct RowStep {
  uint8_t order;
  uint8_t row;
  uint8_t tempo;
  bool operator==(const RowStep&) const = default;
};

inline constexpr uint8_t kRowStepRecord = 0x01;

inline void TraceRowStep(const RowStep& step) {
  const std::array<uint8_t, 4> record = {kRowStepRecord, step.order, step.row, step.tempo};
  pc::DebugRecord(record);
}

// The row step a debug record reports; empty for a record of another kind.
inline std::optional<RowStep> RowStepFromRecord(std::span<const uint8_t> record) {
  if (record.size() != 4 || record[0] != kRowStepRecord) return std::nullopt;
  return RowStep{record[1], record[2], record[3]};
}
