// The paths named on the live player's command line, checked before anything starts: one
// folder to start in, or songs and play-list files (play_list_file.h) to play one after the
// other (play_list.h).
//
// A song the player cannot play (missing, not a 669 module, outside drive C:, a folder, an
// entry of a list that names no file) is left out with one line that says why; the others play.
// Drive C: stays the folder named for it when DOS reaches every song from there; otherwise it
// is the deepest folder that holds them all, where a song below a folder whose name begins with
// a point, or deeper than a DOS path goes, is reached from nearer.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/core/host_options.h"

namespace host {

// A drive C: the player cannot start with; what() is one line that says why.
class PathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct StartPlan {
  std::filesystem::path drive_c;          // the canonical host folder of drive C:
  std::filesystem::path start_directory;  // the folder, or the first song's folder
  std::vector<std::filesystem::path> songs;
  // One line each (without "zunda: " or a line break): the paths and entries left out, and why.
  std::vector<std::string> refusals;
  // One line when drive C: is not the folder named for it, saying which it is and why.
  std::string drive_notice;

  // True when there is something to start with: the folder, or a song.
  bool startable() const { return !start_directory.empty(); }
};

// drive_c: the host folder named for drive C:. Throws PathError when it cannot be read.
StartPlan PlanStart(const PlayOptions& play, const std::filesystem::path& drive_c);

}  // namespace host
