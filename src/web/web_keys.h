// Keys of the browser's keyboard events as BIOS keys: the keys the window front-end takes,
// named as KeyboardEvent.key names them.
#pragma once

#include <optional>
#include <string_view>

#include "platform/keyboard.h"

namespace web {

struct WebKey {
  std::optional<platform::KeyCode> key;  // what the BIOS puts in its buffer
  bool stop = false;                     // Ctrl-C or Ctrl-Pause: a stop request
};

// key: KeyboardEvent.key ("Enter", "ArrowUp", "a", "F1", ...); ctrl: the Ctrl key was down.
WebKey KeyForDomKey(std::string_view key, bool ctrl);

}  // namespace web
