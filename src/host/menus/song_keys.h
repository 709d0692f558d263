// The keys a user types to load a song through the player's file selector, and the song's
// place in the selector's list.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"
#include "platform/keyboard.h"

namespace host {

struct SelectorEntry {
  std::string dos_name;  // "..", "SONGS", "SONG.669"
  bool directory;
};
// The list the file selector builds in the current directory of `files`, by its own searches
// (kFileListSearches), in its order: at most kFileListEntries entries.
std::vector<SelectorEntry> SelectorEntries(platform::DosFileSystem& files);

// Index of the entry named dos_name ("..", "SONGS", "SONG.669") in the list the file selector
// builds in the current directory, by its own searches (kFileListSearches); `directory` tells
// which kind of entry it is. Empty when the selector does not list it.
std::optional<size_t> SelectorEntryIndex(platform::DosFileSystem& files, std::string_view dos_name,
                                         bool directory);
// The index of the host file song_host_name of the current directory.
std::optional<size_t> SelectorIndex(platform::DosFileSystem& files,
                                    std::string_view song_host_name);

// From power-on: a key at the intro; with anticlick false, REMOVE DERUVEZERO switched off (from
// the item chosen at start, Right to it, Enter, Left back); Enter on FILE; Down `index` times;
// Enter.
std::vector<platform::KeyCode> SongLoadKeys(size_t index, bool anticlick);

}  // namespace host
