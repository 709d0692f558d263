/*
 * Runs the selector as a loop on keys that lasts while SelectorRunning is 1. BuildFileList fills
 * the shared FileList, and the entry under the cursor is ListTop + ListCursor: the first scrolls
 * the window, the second is a line within it. Entering a directory rebuilds the list and stays in
 * the loop; a song that loads, or Esc, clears SelectorRunning and puts the song panel and menu bar
 * back.
 */
#include "screens/file_selector.h"

#include <algorithm>
#include <cstring>

#include "card/card_reset.h"
#include "card/play_timer.h"
#include "platform/pc.h"
#include "playback/module_loader.h"
#include "playback/playback_data.h"
#include "screens/menu_bar.h"
#include "screens/screen_data.h"
#include "screens/screen_primitives.h"
#include "screens/song_panel.h"
#include "shared/keyboard_input.h"
#include "shared/shared_data.h"

namespace {

constexpr uint16_t kWindowOffset = kSelectorRow * 160 + kSelectorColumn * 2;
constexpr size_t kPathLimit = 80;

FileEntryRecord* Entry(uint16_t index) {
  return reinterpret_cast<FileEntryRecord*>(
      pc::Bytes(screen_ds.FileList + static_cast<uint16_t>(index * 14)));
}

void AddEntries(const FileListSearch& search) {
  dos::FindRecord record{};
  // DOS puts each match, and the state FindNext continues from, in this record, so it must be set
  // before FindFirst.
  dos::SetTransferArea(&record);
  const bool directories = search.directories;
  for (bool found = dos::FindFirst(search.pattern, search.attributes);
       found && screen_ds.FileCount < kFileListEntries; found = dos::FindNext()) {
    // DOS returns ordinary files along with directories for mask 3Fh, so the unwanted kind is
    // dropped here.
    if (directories != ((record.attribute & dos::kAttrDirectory) != 0)) continue;
    FileEntryRecord* e = Entry(screen_ds.FileCount);
    // A DOS 8.3 name has at most 12 characters; the length goes in front of them in byte 0.
    const size_t length = strnlen(record.name, 12);
    e->FileName[0] = static_cast<uint8_t>(length);
    std::memcpy(e->FileName + 1, record.name, length);
    e->IsDirectory = directories ? 1 : 0;
    ++screen_ds.FileCount;
  }
}

// The current directory with the entry's name joined on, at most 80 characters, made current;
// a failure leaves the directory as it was.
void EnterDirectory(const FileEntryRecord& entry) {
  char path[kPathLimit + 1] = {static_cast<char>('A' + dos::CurrentDrive()), ':', '\\', '\0'};
  size_t length = 3;
  auto append = [&](const char* text, size_t count) {
    // Cuts the text to the room left; the buffer's extra byte holds the terminator.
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
  if (shared_ds.SongLoaded == 1) {
    // The player is halted before its patterns are freed, since the play-timer interrupt could
    // otherwise play a row from released memory.
    shared_ds.PlayerHalted = 1;
    shared_ds.SongLoaded = 0;
    FreePatterns();
    ResetCard();
  }
  // The length-prefixed name becomes a zero-terminated one.
  std::memcpy(shared_ds.SongFileName, entry.FileName + 1, entry.FileName[0]);
  shared_ds.SongFileName[entry.FileName[0]] = '\0';
  if (!LoadModule()) {
    // Nothing is held now: the header goes back to its start-up zeros, so the panel redrawn
    // under the unchanged list names neither the released song nor the refused file.
    playback_ds.ModuleHeader = ModuleHeaderRecord{};
    ShowSongPanel();
    DrawMenuBar();
    DrawFileList();
    return;
  }
  shared_ds.SongLoaded = 1;
  screen_ds.SelectorRunning = 0;
  ShowSongPanel();
  DrawMenuBar();
  StartPlayTimer();
  // Cleared last: from here on the interrupt handlers play and draw the song, with the panel
  // already on screen and the timer started.
  shared_ds.PlayerHalted = 0;
}

void MoveUp() {
  if (screen_ds.ListCursor == 0) {
    // On the top line the list scrolls under a cursor that stays put.
    if (screen_ds.ListTop > 0) --screen_ds.ListTop;
  } else {
    --screen_ds.ListCursor;
  }
  DrawFileList();
}

void MoveDown() {
  if (screen_ds.ListCursor == kSelectorLines - 1) {
    // Scrolling stops when the last entry is on the bottom line: with 20 entries ListTop goes no
    // further than 3.
    if (screen_ds.ListTop + kSelectorLines < screen_ds.FileCount) ++screen_ds.ListTop;
  } else if (screen_ds.ListCursor + 1 < screen_ds.FileCount) {
    ++screen_ds.ListCursor;
  }
  DrawFileList();
}

}  // namespace

void BuildFileList() {
  screen_ds.FileCount = 0;
  for (const FileListSearch& search : kFileListSearches) AddEntries(search);
}

void DrawFileList() {
  for (uint8_t i = 0; i < kSelectorLines; ++i) {
    const auto offset = static_cast<uint16_t>(kWindowOffset + 160 * i);
    const uint16_t index = static_cast<uint16_t>(screen_ds.ListTop + i);
    if (index >= screen_ds.FileCount) {
      // Lines past the end are blanked, or names from a longer list would stay on screen.
      WriteField(BlankName, offset, kSelectorFile, kSelectorNameWidth);
      continue;
    }
    const FileEntryRecord* e = Entry(index);
    const bool cursor = i == screen_ds.ListCursor;
    const uint8_t attribute = e->IsDirectory
                                  ? (cursor ? kSelectorCursorDirectory : kSelectorDirectory)
                                  : (cursor ? kSelectorCursorFile : kSelectorFile);
    WriteField(e->FileName, offset, attribute, kSelectorNameWidth);
  }
}

void OpenFileList() {
  screen_ds.SelectorRunning = 1;
  screen_ds.ListTop = 0;
  screen_ds.ListCursor = 0;
  BuildFileList();
  DrawFileList();
}

void FileSelector() {
  OpenFileList();
  while (screen_ds.SelectorRunning == 1) {
    WaitKey();
    if (KeyStringIs(kKeyUp)) {
      MoveUp();
    } else if (KeyStringIs(kKeyDown)) {
      MoveDown();
    } else if (KeyStringIs(kKeyEnter)) {
      // With an empty list there is no entry under the cursor to take.
      if (screen_ds.FileCount == 0) continue;
      screen_ds.ChosenEntry =
          screen_ds.FileList +
          static_cast<uint16_t>((screen_ds.ListTop + screen_ds.ListCursor) * 14);
      // Held as a copy, which stays unchanged when EnterDirectory fills the list anew.
      const FileEntryRecord entry =
          *Entry(static_cast<uint16_t>(screen_ds.ListTop + screen_ds.ListCursor));
      if (entry.IsDirectory) {
        EnterDirectory(entry);
      } else {
        LoadChosenFile(entry);
      }
    } else if (KeyStringIs(kKeyEsc)) {
      screen_ds.SelectorRunning = 0;
      ShowSongPanel();
      DrawMenuBar();
    }
  }
}
