// The main menu's bar on row 1 of the main screen: six items, the chosen one highlighted, drawn
// by the main menu and again by the screens that cover it.
#pragma once

#include <cstdint>

// The bar's fields on row 1, in menu order. The chosen item is painted kChosenItemAttribute,
// the others kMenuItemAttribute; REMOVE DERUVEZERO adds the blink bit while AntiClick is 1.
struct MenuField {
  uint8_t column;
  uint8_t width;
};
enum MenuItemNumber : uint8_t {
  kMenuFile = 1,
  kMenuSinfo,
  kMenuScope,
  kMenuRemoveDeruvezero,
  kMenuInfo,
  kMenuExit
};
inline constexpr uint8_t kMenuItems = 6;
// The item chosen when the main menu starts. Left from the first item goes to the last, Right
// from the last to the first.
inline constexpr uint8_t kMenuItemAtStart = kMenuFile;
inline constexpr MenuField kMenuFields[kMenuItems] = {{0, 9},   {11, 9}, {22, 9},
                                                      {33, 17}, {71, 4}, {76, 4}};
inline constexpr uint8_t kMenuRow = 1;
inline constexpr uint8_t kMenuItemAttribute = 0x60;
inline constexpr uint8_t kChosenItemAttribute = 0x6F;
inline constexpr uint8_t kAntiClickOnBit = 0x80;

// Paints the bar's attributes from MenuItem and AntiClick.
void DrawMenuBar();
