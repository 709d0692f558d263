// What drives the player besides the user during a live run (a play list): the keys the user
// types go to it rather than into the keyboard buffer, and the host's list commands (the next
// or the previous song, the end) too.
#pragma once

#include <cstdint>
#include <optional>

#include "host/controls/player_controls.h"
#include "platform/keyboard.h"

namespace host {

class KeyDriver {
 public:
  virtual ~KeyDriver() = default;
  // A key the user typed.
  virtual void TypeKey(platform::KeyCode key) = 0;
  // The next and the previous song of the list, and the end of the player through its own
  // shutdown (the driver's way of it).
  virtual void NextSong() {}
  virtual void PreviousSong() {}
  virtual void Quit() {}
  // A command of the driver's own, from a remote that knows the driver (PlayerControls).
  virtual void Command(uint32_t /*command*/) {}
  // Where the list is while it drives the player; empty when it has nothing to go on with.
  virtual std::optional<ListPlace> place() const { return std::nullopt; }
  virtual bool can_go_previous() const { return false; }
};

}  // namespace host
