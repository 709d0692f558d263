// The paths named on the live player's command line, checked before anything starts: one
// folder to start in, or songs to play one after the other (play_list.h), all inside drive C:.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "host/core/host_options.h"

namespace host {

// A path the player cannot start with; what() is one line that says why.
class PathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct StartPlan {
  std::filesystem::path start_directory;  // the folder, or the first song's folder
  std::vector<std::filesystem::path> songs;
};

// drive_c: the host folder of drive C:. Throws PathError for a missing path, a file that is not
// a 669 module, a path outside drive C:, a folder among songs, or a song the file selector
// cannot reach.
StartPlan PlanStart(const PlayOptions& play, const std::filesystem::path& drive_c);

}  // namespace host
