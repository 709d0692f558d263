// Globals of 669 playback: the loaded module and the playing state.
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

struct SampleInfoRecord {
  uint8_t Name[13];
  uint32_t Start;      // card memory address where the voice starts
  uint32_t LoopStart;  // card memory address of the loop start
  uint32_t End;        // card memory address of the end or the loop end
  uint8_t OneShot;     // 1: plays once; 0: loops from End back to LoopStart
};

struct PlayStateRecord {
  uint8_t OrderIndex;
  uint16_t RowOffset;  // row number x 24
  uint8_t Tempo;
  uint8_t LastOrder;
  uint8_t TickCounter;
};

struct ChannelStateRecord {
  uint16_t Frequency;
  uint8_t Sample;
  uint16_t Volume;
  uint16_t PitchAdjust;  // sign and magnitude: below 80h up, from 80h down
  uint8_t Effect;        // 0, 1, 2, 4 or 15 (none)
  uint8_t EffectValue;
  uint16_t PortaTarget;
  uint8_t VibratoPos;
};

inline constexpr int kSampleRecords = 65;
inline constexpr int kPatternSlots = 128;
inline constexpr int kChannels = 8;

struct PlaybackData {
  ModuleHeaderRecord ModuleHeader;
  SampleInfoRecord SampleInfo[kSampleRecords];
  pc::FarPtr PatternTable[kPatternSlots];
  uint32_t ModuleFileSize;
  PlayStateRecord PlayState;
  ChannelStateRecord ChannelState[kChannels];
  uint16_t CurrentChannel;
};
