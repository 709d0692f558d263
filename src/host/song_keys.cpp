/*
 * Finds where a song stands in the file selector's list, then spells out the key presses that lead
 * there. The index from the first step is the number of Down presses in the second.
 */
#include "host/song_keys.h"

#include <string>

#include "host/bios_keys.h"

namespace host {

namespace {

constexpr uint8_t kDirectorySearch = 0x3F;
constexpr uint8_t kFileSearch = dos::kAttrArchive;
constexpr int kMenuStepsToAntiClick = 3;  // FILE, SINFO, SCOPE, REMOVE DERUVEZERO

}  // namespace

std::optional<size_t> SelectorIndex(platform::DosFileSystem& files,
                                    std::string_view song_host_name) {
  const std::string song = files.DosNameOf(song_host_name);
  if (song.empty()) return std::nullopt;
  size_t index = 0;
  dos::FindRecord record{};
  // Directories come before the songs in the list, so each one moves the song down a place: with 3
  // directories, the second "*.669" file has index 4.
  for (bool found = files.FindFirst("*.*", kDirectorySearch, &record);
       found && index < kSelectorEntries; found = files.FindNext(&record)) {
    if ((record.attribute & dos::kAttrDirectory) != 0) ++index;
  }
  for (bool found = files.FindFirst("*.669", kFileSearch, &record);
       found && index < kSelectorEntries; found = files.FindNext(&record), ++index) {
    if (song == record.name) return index;
  }
  return std::nullopt;
}

std::vector<platform::KeyCode> SongLoadKeys(size_t index, bool anticlick) {
  const platform::KeyCode enter = *KeyByName("Enter");
  // With index 2 and anticlick true this gives Space, Enter, Down, Down, Enter.
  std::vector<platform::KeyCode> keys{*KeyByName("Space")};
  if (!anticlick) {
    keys.insert(keys.end(), kMenuStepsToAntiClick, *KeyByName("Right"));
    keys.push_back(enter);
    keys.insert(keys.end(), kMenuStepsToAntiClick, *KeyByName("Left"));
  }
  keys.push_back(enter);
  keys.insert(keys.end(), index, *KeyByName("Down"));
  keys.push_back(enter);
  return keys;
}

}  // namespace host
