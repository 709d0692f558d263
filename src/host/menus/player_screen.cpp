#include "host/menus/player_screen.h"

#include "screens/file_selector.h"
#include "screens/menu_bar.h"

namespace host {

namespace {

constexpr int kColumns = 80;

uint8_t AttributeAt(const platform::Machine& machine, int row, int column) {
  return machine.displayed_text_page()[(row * kColumns + column) * 2 + 1];
}

// The highlighted item of the menu bar on row 1, or 0 when the row is not the bar: every field
// painted in one menu attribute (the blink bit aside), exactly one of them chosen.
uint8_t HighlightedMenuItem(const platform::Machine& machine) {
  uint8_t chosen = 0;
  for (uint8_t item = 1; item <= kMenuItems; ++item) {
    const MenuField& field = kMenuFields[item - 1];
    const auto plain = [&](int column) {
      return static_cast<uint8_t>(AttributeAt(machine, kMenuRow, column) & ~kAntiClickOnBit);
    };
    const uint8_t attribute = plain(field.column);
    if (attribute != kMenuItemAttribute && attribute != kChosenItemAttribute) return 0;
    for (int column = field.column + 1; column < field.column + field.width; ++column) {
      if (plain(column) != attribute) return 0;
    }
    if (attribute == kChosenItemAttribute) {
      if (chosen != 0) return 0;
      chosen = item;
    }
  }
  return chosen;
}

bool SelectorWindowShown(const platform::Machine& machine) {
  for (int line = 0; line < kSelectorLines; ++line) {
    const uint8_t a = AttributeAt(machine, kSelectorRow + line, kSelectorColumn);
    if (a != kSelectorDirectory && a != kSelectorFile && a != kSelectorCursorDirectory &&
        a != kSelectorCursorFile) {
      return false;
    }
  }
  return true;
}

}  // namespace

ShownScreen RecognizeScreen(const platform::Machine& machine) {
  if (machine.vga().mode() == 0x13) return ShownScreen{PlayerScreen::kScope, 0};
  const uint8_t item = HighlightedMenuItem(machine);
  if (item == 0) return ShownScreen{};
  return ShownScreen{
      SelectorWindowShown(machine) ? PlayerScreen::kFileSelector : PlayerScreen::kMainMenu, item};
}

}  // namespace host
