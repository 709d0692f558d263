// Globals of the text-mode screens: the file selector, the live displays and the song panel.
#pragma once

#include <cstdint>

#include "platform/pc.h"

#pragma pack(push, 1)
struct FileEntryRecord {
  uint8_t FileName[13];  // length-prefixed, up to 12 characters
  uint8_t IsDirectory;
};
#pragma pack(pop)
static_assert(sizeof(FileEntryRecord) == 14);

inline constexpr uint16_t kFileListEntries = 1929;

struct ScreenData {
  // File selector.
  pc::FarPtr FileList;  // DOS block of 1689 paragraphs
  uint16_t FileCount;
  uint16_t ListTop;
  uint8_t ListCursor;
  pc::FarPtr ChosenEntry;
  char SongFileName[13];  // ASCIIZ
  uint8_t SelectorRunning;

  // Live displays.
  uint8_t ChannelLevels[8];
  uint8_t ShownOrder;
  uint16_t ShownRow;
  uint8_t ScopeTickCount;

  // Sample-information screen.
  uint8_t SampleListTop;
};
