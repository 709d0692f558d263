// Which song the program plays, and since when, as the host sees it from outside the program:
// a load is the program's opening of a file in text mode (it opens the backdrop only in mode
// 13h), which ends the song before it; the load is over when the program waits for a key
// again, and the song plays from then on, once it makes its first row step. A load that the
// program refuses makes no row step, and leaves no song. A machine that replays a run (a seek
// back) knows the songs it will play: each plays from the end of its load on.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
  // Songs seen to play before, on a machine this one replays: a load of one of them (the same
  // file, ending at the same time) plays from its end on.
  void Expect(std::vector<SongStart> songs) { expected_ = std::move(songs); }

 private:
  void OnService(const platform::Machine::ServiceCall& call);

  platform::Machine& machine_;
  bool loading_ = false;             // a file opened, the program not waiting again yet
  std::optional<SongStart> loaded_;  // loaded, no row step yet
  std::optional<SongStart> song_;
  std::vector<SongStart> expected_;
  platform::Subscription services_;
  platform::Subscription row_steps_;
};

}  // namespace host
