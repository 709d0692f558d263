// What a screen reader is told of the player's screens: the title of a new screen, and on the
// main screen and in the file selector the item or entry the user moves to. The live displays
// change nothing it says, so a playing song is not read out.
#pragma once

#include <string>

#include "platform/machine.h"

namespace web {

class ScreenAnnouncer {
 public:
  // Announces what has changed since the last look.
  void Look(const platform::Machine& machine);

 private:
  std::string screen_;  // the screen shown at the last look
  std::string place_;   // the item or entry chosen on it
};

// The screen's title and the place on it, as Look says them: for the main screen "Main
// screen" and the chosen item, for the file selector "File selector" and the entry under the
// cursor, for the others their first line of text and nothing.
struct ScreenTitle {
  std::string screen;
  std::string place;
};
ScreenTitle TitleOf(const platform::Machine& machine);

}  // namespace web
