// Which song the program plays, and since when, as the program's own state has it: a song is
// held while its flag of a held song is set (its file selector clears it to release a song, and
// sets it once a load has succeeded; a refused load leaves it clear). The song plays from the
// end of its load, when the program waits for a key again with the flag set.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/machine.h"

namespace host {

struct SongStart {
  std::filesystem::path path;      // on the host
  std::string title;               // its first text line, else its file name (UTF-8)
  platform::Nanoseconds time = 0;  // the load ended
  bool anticlick = false;          // REMOVE DERUVEZERO was on (the menu bar blinks) then
  bool operator==(const SongStart&) const = default;
};

// The first of the song's three text lines as UTF-8, blanks at either end left out; the file
// name when that is empty or the file cannot be read.
std::string SongTitle(const std::filesystem::path& song);

class SongWatch {
 public:
  explicit SongWatch(platform::Machine& machine);
  SongWatch(const SongWatch&) = delete;
  SongWatch& operator=(const SongWatch&) = delete;

  // The song playing; empty when none does.
  const std::optional<SongStart>& song() const { return song_; }

 private:
  void OnService(const platform::Machine::ServiceCall& call);

  platform::Machine& machine_;
  std::optional<SongStart> song_;
  platform::Subscription services_;
};

}  // namespace host
