// The keys a user types to load a song through the player's file selector, and the song's
// place in the selector's list.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"
#include "platform/keyboard.h"

namespace host {

// The selector lists at most this many entries.
inline constexpr size_t kSelectorEntries = 1929;

// Index of the host file song_host_name of the current directory in the list the file selector
// builds there: first the directories ("*.*" with attribute mask 3Fh, those with bit 10h), then
// the "*.669" files (mask 20h), each in the order DOS gives them. Empty when the selector does
// not list the file.
std::optional<size_t> SelectorIndex(platform::DosFileSystem& files,
                                    std::string_view song_host_name);

// From power-on: a key at the intro; with anticlick false, REMOVE DERUVEZERO switched off (Right
// three times, Enter, Left three times); Enter on FILE; Down `index` times; Enter.
std::vector<platform::KeyCode> SongLoadKeys(size_t index, bool anticlick);

}  // namespace host
