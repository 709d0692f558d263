// The text-mode screens: the screen primitives and images, the live displays, the file selector,
// the song panel and sample-information screen, the info pages, the menu bar. Their globals, their
// part of the data segment.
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
  uint8_t SelectorRunning;

  // Live displays.
  uint8_t ScopeTickCount;

  // Sample-information screen.
  uint8_t SampleListTop;
};

extern ScreenData screen_ds;
