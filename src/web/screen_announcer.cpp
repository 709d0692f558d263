/*
 * Reads the displayed text page back into words for a screen reader. Look has TitleOf name the
 * screen and the place on it, compares both with what it kept from the last look, and speaks only
 * the difference. TitleOf draws its words from the page through TextAt.
 */
#include "web/screen_announcer.h"

#include "host/menus/player_screen.h"
#include "screens/file_selector.h"
#include "screens/menu_bar.h"
#include "web/browser.h"

namespace web {

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

// The printable ASCII of `width` cells from (row, column), spaces run together and trimmed:
// the frames and shades around text left out.
std::string TextAt(const uint8_t* page, int row, int column, int width) {
  std::string text;
  for (int i = 0; i < width; ++i) {
    // A cell is two bytes, character then attribute: row 1, column 2 is cell 82, its character at
    // byte 164.
    const uint8_t c = page[(row * kColumns + column + i) * 2];
    const bool printable = c > ' ' && c < 0x7F;
    if (printable) {
      text += static_cast<char>(c);
    } else if (!text.empty() && text.back() != ' ') {
      text += ' ';
    }
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

ScreenTitle TitleOf(const platform::Machine& machine) {
  const uint8_t* page = machine.displayed_text_page();
  const host::ShownScreen shown = host::RecognizeScreen(machine);
  switch (shown.screen) {
    case host::PlayerScreen::kScope:
      return {"SCOPE, the oscilloscope: any key leaves it", ""};
    case host::PlayerScreen::kMainMenu: {
      // menu_item counts from 1: item 1 reads kMenuFields[0], and a 0 would index before the
      // table.
      const MenuField& field = kMenuFields[shown.menu_item - 1];
      return {"Main screen", TextAt(page, kMenuRow, field.column, field.width)};
    }
    case host::PlayerScreen::kFileSelector:
      for (int line = 0; line < kSelectorLines; ++line) {
        const int row = kSelectorRow + line;
        const uint8_t attribute = page[(row * kColumns + kSelectorColumn) * 2 + 1];
        // The cursor shows only in the attribute of the row's first cell; the first match wins.
        if (attribute == kSelectorCursorFile || attribute == kSelectorCursorDirectory) {
          const std::string name = TextAt(page, row, kSelectorColumn, kSelectorNameWidth);
          return {"File selector",
                  attribute == kSelectorCursorDirectory ? name + ", folder" : name};
        }
      }
      return {"File selector", ""};
    case host::PlayerScreen::kOther:
      break;
  }
  for (int row = 0; row < kRows; ++row) {
    std::string line = TextAt(page, row, 0, kColumns);
    if (!line.empty()) return {std::move(line), ""};
  }
  return {"", ""};
}

void ScreenAnnouncer::Look(const platform::Machine& machine) {
  ScreenTitle title = TitleOf(machine);
  if (title.screen != screen_) {
    // A new screen and its place go out as one announcement.
    Announce(title.place.empty() ? title.screen : title.screen + ": " + title.place);
  } else if (title.place != place_) {
    Announce(title.place);
  }
  // Moved last, since the comparisons and announcements above still read title.
  screen_ = std::move(title.screen);
  place_ = std::move(title.place);
}

}  // namespace web
