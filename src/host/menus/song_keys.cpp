/*
 * Rebuilds the selector's list by running its searches over a DosFileSystem, and spells out the
 * keys that load an entry of it. An index from SelectorIndex is what SongLoadKeys expects, and it
 * holds only for the folder `files` stood in.
 */
#include "host/menus/song_keys.h"

#include <string>

#include "host/core/bios_keys.h"
#include "screens/file_selector.h"
#include "screens/menu_bar.h"
#include "screens/screen_data.h"

namespace host {

std::vector<SelectorEntry> SelectorEntries(platform::DosFileSystem& files) {
  std::vector<SelectorEntry> entries;
  dos::FindRecord record{};
  for (const FileListSearch& search : kFileListSearches) {
    // The limit spans all the searches together, so entries found by an earlier one leave less
    // room for the next.
    for (bool found = files.FindFirst(search.pattern, search.attributes, &record);
         found && entries.size() < kFileListEntries; found = files.FindNext(&record)) {
      // A match of the wrong kind is skipped and takes no place in the list.
      if (search.directories != ((record.attribute & dos::kAttrDirectory) != 0)) continue;
      entries.push_back(SelectorEntry{record.name, search.directories});
    }
  }
  return entries;
}

std::optional<size_t> SelectorEntryIndex(platform::DosFileSystem& files, std::string_view dos_name,
                                         bool directory) {
  const std::vector<SelectorEntry> entries = SelectorEntries(files);
  for (size_t index = 0; index < entries.size(); ++index) {
    if (entries[index].directory == directory && entries[index].dos_name == dos_name) return index;
  }
  return std::nullopt;
}

std::optional<size_t> SelectorIndex(platform::DosFileSystem& files,
                                    std::string_view song_host_name) {
  const std::string song = files.DosNameOf(song_host_name);
  if (song.empty()) return std::nullopt;
  return SelectorEntryIndex(files, song, false);
}

std::vector<platform::KeyCode> SongLoadKeys(size_t index, bool anticlick) {
  // The same count goes right and then left, so the last Enter on the menu falls on the item
  // chosen at start.
  constexpr int kMenuStepsToAntiClick = kMenuRemoveDeruvezero - kMenuItemAtStart;
  const platform::KeyCode enter = KeyFor(kKeyEnter);
  std::vector<platform::KeyCode> keys{*KeyByName("Space")};  // any key leaves the intro
  if (!anticlick) {
    keys.insert(keys.end(), kMenuStepsToAntiClick, KeyFor(kKeyRight));
    keys.push_back(enter);
    keys.insert(keys.end(), kMenuStepsToAntiClick, KeyFor(kKeyLeft));
  }
  keys.push_back(enter);
  keys.insert(keys.end(), index, KeyFor(kKeyDown));
  keys.push_back(enter);
  return keys;
}

}  // namespace host
