// Pattern geometry, and the module values that playback uses as indices, kept inside their
// tables: a TempoList entry above 15 plays as 15, a BreakList entry above 63 as 63.
#pragma once

#include <algorithm>
#include <cstdint>

#include "playback/playback_data.h"
#include "playback/playback_tables.h"

inline constexpr uint16_t kRowBytes = 24;  // 8 slots of 3 bytes
inline constexpr uint16_t kSlotBytes = 3;
inline constexpr uint8_t kPatternRows = 64;
inline constexpr uint16_t kPatternBytes = kRowBytes * kPatternRows;
inline constexpr uint8_t kOrderEnd = 0xFF;

// The tempo of pattern p.
inline uint8_t PatternTempo(uint8_t p) {
  return std::min<uint8_t>(playback_ds.ModuleHeader.TempoList[p], TempoTicks.size() - 1);
}

// RowOffset of the last row of pattern p that is played.
inline uint16_t LastRowOffset(uint8_t p) {
  return std::min<uint8_t>(playback_ds.ModuleHeader.BreakList[p], kPatternRows - 1) * kRowBytes;
}
