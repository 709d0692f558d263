// What drives the player besides the user during a live run (a play list): the keys the user
// types go to it rather than into the keyboard buffer.
#pragma once

#include "platform/keyboard.h"

namespace host {

class KeyDriver {
 public:
  virtual ~KeyDriver() = default;
  // A key the user typed.
  virtual void TypeKey(platform::KeyCode key) = 0;
};

}  // namespace host
