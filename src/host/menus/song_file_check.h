// A song named on the command line, checked before the player starts: a regular file that holds
// a 669 module the player can load, by the player's own test of the header.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace host {

// Empty when the player can load the file; else why not, such as "x.669 is not a 669 module".
std::optional<std::string> SongFileProblem(const std::filesystem::path& song);

// The order entries the player plays of the song, by its own count (0 when the header cannot be
// read).
int SongOrderCount(const std::filesystem::path& song);

}  // namespace host
