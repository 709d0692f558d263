// The song the player has loaded last, whoever typed the keys (the user in FILE, or a play
// list): the file the program opens while its file selector shows, read off the selector's
// cursor line, once the selector has closed on it. A song the player refuses leaves the
// selector open and is no load.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/machine.h"

namespace host {

class LoadedSongWatch {
 public:
  explicit LoadedSongWatch(platform::Machine& machine);
  LoadedSongWatch(const LoadedSongWatch&) = delete;
  LoadedSongWatch& operator=(const LoadedSongWatch&) = delete;

  // Looks at what the program did since the last look (at the host's pace, while the machine
  // stands): a song that has just loaded, once; else nothing.
  std::optional<std::filesystem::path> Update();

 private:
  void OnService(const platform::Machine::ServiceCall& call);

  platform::Machine& machine_;
  std::optional<std::filesystem::path> opened_;  // by the selector, not yet seen to load
  uint8_t last_dos_function_ = 0;
  platform::Subscription services_;  // last: it ends before what it reaches
};

// The host path of the file the file selector's cursor is on, in the program's current
// directory; empty when the selector is not shown or its cursor is on a directory.
std::optional<std::filesystem::path> SelectorCursorFile(platform::Machine& machine);

}  // namespace host
