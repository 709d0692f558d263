// The file selector: a window of 17 lines over the main screen listing the current directory's
// subdirectories and 669 files; Enter changes directory or loads and starts a song.
#pragma once

#include <cstdint>

#include "platform/pc.h"

// The window: 17 lines of 13-character names from row 3, column 1. Directories are shown in
// yellow, files in white; the cursor's line on blue, the others on grey.
inline constexpr uint8_t kSelectorLines = 17;
inline constexpr uint8_t kSelectorRow = 3;
inline constexpr uint8_t kSelectorColumn = 1;
inline constexpr uint8_t kSelectorNameWidth = 13;
inline constexpr uint8_t kSelectorDirectory = 0x7E;
inline constexpr uint8_t kSelectorFile = 0x7F;
inline constexpr uint8_t kSelectorCursorDirectory = 0x1E;
inline constexpr uint8_t kSelectorCursorFile = 0x1F;

// How the list is built, search by search, in the order DOS gives the matches, until it holds
// kFileListEntries entries: the directories of "*.*" (attribute mask 3Fh, those with the
// directory bit), then the "*.669" files (mask 20h). The window opens on the first entry; Down
// moves one entry on, Enter takes the entry under the cursor.
struct FileListSearch {
  const char* pattern;
  uint8_t attributes;
  bool directories;  // the directories among the matches, else the files
};
inline constexpr FileListSearch kFileListSearches[] = {
    {"*.*", 0x3F, true},
    {"*.669", dos::kAttrArchive, false},
};

void FileSelector();
void OpenFileList();
void BuildFileList();
void DrawFileList();
