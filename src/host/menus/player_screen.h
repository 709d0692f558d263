// What the player shows, as a host-side driver of its menus needs to know it: read from the
// displayed page with the layout the program exports (the menu bar, the file selector's window).
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace host {

enum class PlayerScreen {
  kOther,         // the DOS lines, the intro, SINFO, INFO
  kMainMenu,      // the main screen with its menu bar
  kFileSelector,  // the file selector over the main screen
  kScope,         // mode 13h
};

struct ShownScreen {
  PlayerScreen screen = PlayerScreen::kOther;
  uint8_t menu_item = 0;  // the highlighted item (1: FILE .. 6: EXIT) when the bar is shown
};

ShownScreen RecognizeScreen(const platform::Machine& machine);

}  // namespace host
