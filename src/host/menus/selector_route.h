// The way through the player's file selector from the directory the program is in to a song:
// the keys a user types in the selector just opened (its cursor on the first entry), one
// directory at a time ("..", then down), then the song.
//
// The ways are found over the selector's list of each folder on them, each folder read once
// however many songs it holds: a play list of thousands of songs in a few folders reads a few
// folders.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/keyboard.h"

namespace host {

class SelectorRoutes {
 public:
  // drive_c: the canonical host folder of drive C:.
  explicit SelectorRoutes(std::filesystem::path drive_c);

  // From the host folder `from` (one DOS reaches) to the host file `song`: Down to each
  // directory on the way and Enter, then Down to the song and Enter. Empty when a step cannot
  // be made, with why in *problem when it is given ("a folder on the way begins with a point,
  // which DOS does not show", ...).
  std::optional<std::vector<platform::KeyCode>> Route(const std::filesystem::path& from,
                                                      const std::filesystem::path& song,
                                                      std::string* problem = nullptr);

 private:
  // One folder as the program sees it: whether DOS reaches it, the DOS names of its entries
  // and the selector's index of each.
  struct Listing {
    bool reached = false;
    std::unordered_map<std::string, std::string> dos_names;  // host name -> DOS name
    std::unordered_map<std::string, size_t> directories;     // DOS name -> index in the list
    std::unordered_map<std::string, size_t> files;
  };
  const Listing& ListingOf(const std::filesystem::path& folder);

  std::filesystem::path drive_c_;
  std::unordered_map<std::string, Listing> listings_;  // by host path
};

}  // namespace host
