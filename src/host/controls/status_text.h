// What plays, as the host shows it: one line for a status row, and a title for a window or a
// terminal. "Playing 1:23 / 4:56  3/12  Crystals... (crystals.669)  muted 2 5"
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/controls/player_controls.h"

namespace host {

// What a front-end shows of the status: its row, and its title.
struct StatusText {
  std::u32string line;  // StatusLine
  std::string title;    // StatusTitle
  bool operator==(const StatusText&) const = default;
};

// UTF-8 as characters; a byte that does not belong to a well-formed sequence is U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// The width of the terminal's status row: the page's 80 columns, less a blank at either end.
inline constexpr size_t kStatusRowWidth = 78;

// The status row's text; while nothing plays, a hint of the keys ends it. Characters of the
// Basic Multilingual Plane only, none a control character: those of names show as '?' (and
// U+FFFD beyond the plane or for bytes that are not UTF-8). A name too long for the row is cut
// short, ending in an ellipsis, so that the muted channels or a solo's wait after it show.
std::u32string StatusLine(const PlayerStatus& status);

// "ZUNDA Norkel - " and the status line without the hint, in UTF-8: safe to put in a terminal's
// title sequence.
std::string StatusTitle(const PlayerStatus& status);

}  // namespace host
