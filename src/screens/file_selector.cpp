#include "screens/file_selector.h"

#include <algorithm>
#include <cstring>

#include "card/card_reset.h"
#include "card/play_timer.h"
#include "platform/pc.h"
#include "playback/module_loader.h"
#include "screens/screen_primitives.h"
#include "screens/song_panel.h"
#include "shell/data_segment.h"
#include "shell/keyboard_input.h"
#include "shell/main_menu.h"

namespace {

constexpr uint16_t kWindowOffset = kSelectorRow * 160 + kSelectorColumn * 2;
constexpr size_t kPathLimit = 80;

FileEntryRecord* Entry(uint16_t index) {
  return reinterpret_cast<FileEntryRecord*>(
      pc::Bytes(ds.FileList + static_cast<uint16_t>(index * 14)));
}

void AddEntries(const FileListSearch& search) {
  dos::FindRecord record{};
  dos::SetTransferArea(&record);
  const bool directories = search.directories;
  for (bool found = dos::FindFirst(search.pattern, search.attributes);
       found && ds.FileCount < kFileListEntries; found = dos::FindNext()) {
    if (directories != ((record.attribute & dos::kAttrDirectory) != 0)) continue;
    FileEntryRecord* e = Entry(ds.FileCount);
    const size_t length = strnlen(record.name, 12);
    e->FileName[0] = static_cast<uint8_t>(length);
    std::memcpy(e->FileName + 1, record.name, length);
    e->IsDirectory = directories ? 1 : 0;
    ++ds.FileCount;
  }
}

// The current directory with the entry's name joined on, at most 80 characters, made current;
// a failure leaves the directory as it was.
void EnterDirectory(const FileEntryRecord& entry) {
  char path[kPathLimit + 1] = {static_cast<char>('A' + dos::CurrentDrive()), ':', '\\', '\0'};
  size_t length = 3;
  auto append = [&](const char* text, size_t count) {
    count = std::min(count, kPathLimit - length);
    std::memcpy(path + length, text, count);
    length += count;
    path[length] = '\0';
  };
  char current[64];
  if (dos::CurrentDirectory(0, current)) append(current, std::strlen(current));
  if (length != 3) append("\\", 1);
  append(reinterpret_cast<const char*>(entry.FileName + 1), entry.FileName[0]);
  dos::SelectDrive(static_cast<uint8_t>(path[0] - 'A'));
  dos::ChangeDirectory(path);
  OpenFileList();
}

void LoadChosenFile(const FileEntryRecord& entry) {
  if (ds.SongLoaded == 1) {
    ds.PlayerHalted = 1;
    ds.SongLoaded = 0;
    FreePatterns();
    ResetCard();
  }
  std::memcpy(ds.SongFileName, entry.FileName + 1, entry.FileName[0]);
  ds.SongFileName[entry.FileName[0]] = '\0';
  if (!LoadModule()) {
    // Nothing is held now: the header goes back to its start-up zeros, so the panel redrawn
    // under the unchanged list names neither the released song nor the refused file.
    ds.ModuleHeader = ModuleHeaderRecord{};
    ShowSongPanel();
    DrawMenuBar();
    DrawFileList();
    return;
  }
  ds.SongLoaded = 1;
  ds.SelectorRunning = 0;
  ShowSongPanel();
  DrawMenuBar();
  StartPlayTimer();
  ds.PlayerHalted = 0;
}

void MoveUp() {
  if (ds.ListCursor == 0) {
    if (ds.ListTop > 0) --ds.ListTop;
  } else {
    --ds.ListCursor;
  }
  DrawFileList();
}

void MoveDown() {
  if (ds.ListCursor == kSelectorLines - 1) {
    if (ds.ListTop + kSelectorLines < ds.FileCount) ++ds.ListTop;
  } else if (ds.ListCursor + 1 < ds.FileCount) {
    ++ds.ListCursor;
  }
  DrawFileList();
}

}  // namespace

void BuildFileList() {
  ds.FileCount = 0;
  for (const FileListSearch& search : kFileListSearches) AddEntries(search);
}

void DrawFileList() {
  for (uint8_t i = 0; i < kSelectorLines; ++i) {
    const auto offset = static_cast<uint16_t>(kWindowOffset + 160 * i);
    const uint16_t index = static_cast<uint16_t>(ds.ListTop + i);
    if (index >= ds.FileCount) {
      WriteField(BlankName, offset, kSelectorFile, kSelectorNameWidth);
      continue;
    }
    const FileEntryRecord* e = Entry(index);
    const bool cursor = i == ds.ListCursor;
    const uint8_t attribute = e->IsDirectory
                                  ? (cursor ? kSelectorCursorDirectory : kSelectorDirectory)
                                  : (cursor ? kSelectorCursorFile : kSelectorFile);
    WriteField(e->FileName, offset, attribute, kSelectorNameWidth);
  }
}

void OpenFileList() {
  ds.SelectorRunning = 1;
  ds.ListTop = 0;
  ds.ListCursor = 0;
  BuildFileList();
  DrawFileList();
}

void FileSelector() {
  OpenFileList();
  while (ds.SelectorRunning == 1) {
    WaitKey();
    if (KeyStringIs(kKeyUp)) {
      MoveUp();
    } else if (KeyStringIs(kKeyDown)) {
      MoveDown();
    } else if (KeyStringIs(kKeyEnter)) {
      if (ds.FileCount == 0) continue;
      ds.ChosenEntry = ds.FileList + static_cast<uint16_t>((ds.ListTop + ds.ListCursor) * 14);
      const FileEntryRecord entry = *Entry(static_cast<uint16_t>(ds.ListTop + ds.ListCursor));
      if (entry.IsDirectory) {
        EnterDirectory(entry);
      } else {
        LoadChosenFile(entry);
      }
    } else if (KeyStringIs(kKeyEsc)) {
      ds.SelectorRunning = 0;
      ShowSongPanel();
      DrawMenuBar();
    }
  }
}
