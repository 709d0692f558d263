// What the window's keys are: BIOS keys, or a stop request (Ctrl-C, Ctrl-Pause). Keys come as
// SDL's events: a key press gives the keys that are not text (Enter, the arrows, F1..F10,
// Ctrl + a letter), text input the printable ones, in the host's keyboard layout with Shift.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/keyboard.h"

namespace host {

struct WindowKeys {
  std::vector<platform::KeyCode> keys;
  bool stop = false;
};

// An SDL_KEYDOWN or SDL_TEXTINPUT event; nothing for other events.
WindowKeys KeysForWindowEvent(const SDL_Event& event);

}  // namespace host
