// The way through the player's file selector from the directory the program is in to a song:
// the keys a user types in the selector just opened (its cursor on the first entry), one
// directory at a time ("..", then down), then the song.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"
#include "platform/keyboard.h"

namespace host {

// From the current directory of `files` (drive C: being the host folder drive_c) to the host
// file `song`: Down to each directory on the way and Enter, then Down to the song and Enter.
// Moves `files` along as the program's DOS would move. Empty when a step cannot be made: an
// entry the selector does not list, or a path longer than DOS takes.
std::optional<std::vector<platform::KeyCode>> SelectorRoute(platform::DosFileSystem& files,
                                                            const std::filesystem::path& drive_c,
                                                            const std::filesystem::path& song);

}  // namespace host
