// 669 playback: the loader, the sequencer and the row decoding with its effects and tables. Its
// globals, its part of the data segment: the loaded module and the playing position.
#pragma once

#include <cstdint>

#include "platform/pc.h"

#pragma pack(push, 1)
// The 497-byte header of a 669 file, held unchanged.
struct ModuleHeaderRecord {
  uint16_t Magic;
  uint8_t SongMessage[108];
  uint8_t SampleCount;
  uint8_t PatternCount;
  uint8_t LoopOrder;
  uint8_t OrderList[128];
  uint8_t TempoList[128];
  uint8_t BreakList[128];
};
#pragma pack(pop)
static_assert(sizeof(ModuleHeaderRecord) == 497);

struct PlayStateRecord {
  uint8_t OrderIndex;
  uint16_t RowOffset;  // row number x 24
  uint8_t Tempo;
  uint8_t LastOrder;
  uint8_t TickCounter;
};

inline constexpr int kPatternSlots = 128;

struct PlaybackData {
  ModuleHeaderRecord ModuleHeader;
  pc::FarPtr PatternTable[kPatternSlots];
  uint32_t ModuleFileSize;
  PlayStateRecord PlayState;
};

extern PlaybackData playback_ds;
