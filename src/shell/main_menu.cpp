#include "shell/main_menu.h"

#include "platform/pc.h"
#include "playback/module_loader.h"
#include "scope/backdrop.h"
#include "screens/file_selector.h"
#include "screens/info_pages.h"
#include "screens/screen_image.h"
#include "screens/screen_primitives.h"
#include "screens/song_panel.h"
#include "shell/data_segment.h"
#include "shell/keyboard_input.h"

namespace {

struct MenuField {
  uint8_t column;
  uint8_t width;
};

constexpr MenuField kMenuFields[6] = {{0, 9}, {11, 9}, {22, 9}, {33, 17}, {71, 4}, {76, 4}};
constexpr uint8_t kMenuRow = 1;
constexpr uint8_t kAntiClickItem = 4;

enum MenuItemNumber : uint8_t { kFile = 1, kSinfo, kScope, kRemoveDeruvezero, kInfo, kExit };

void PaintItem(uint8_t item, uint8_t attribute) {
  const MenuField& f = kMenuFields[item - 1];
  PaintCells(f.column, f.width, kMenuRow, attribute);
}

// Moves the song to another order entry. The two stores are one step for the play-timer
// handler: it never sees the new entry with the old row.
void JumpToOrder(uint8_t order) {
  pc::InterruptsOff off;
  ds.PlayState.OrderIndex = order;
  ds.PlayState.RowOffset = 0;
}

void RestoreMainScreen() {
  ShowSongPanel();
  DrawMenuBar();
  ds.DisplayMode = 1;
}

void RunItem() {
  switch (ds.MenuItem) {
    case kFile:
      ds.DisplayMode = 0;
      FileSelector();
      ds.DisplayMode = 1;
      return;
    case kSinfo:
      if (ds.PlayerHalted != 0) return;
      ds.DisplayMode = 0;
      ShowScreen(2);
      SampleInfoScreen();
      RestoreMainScreen();
      return;
    case kScope:
      ds.DisplayMode = 0;
      bios::SetVideoMode(0x13);
      LoadBackdrop();
      ds.DisplayMode = 2;
      WaitKey();
      ds.DisplayMode = 0;
      bios::SetVideoMode(0x03);
      bios::SelectDisplayPage(1);
      RestoreMainScreen();
      return;
    case kRemoveDeruvezero:
      ds.AntiClick ^= 1;
      DrawMenuBar();
      return;
    case kInfo:
      ds.DisplayMode = 0;
      InfoPages();
      RestoreMainScreen();
      return;
    case kExit:
      ds.DisplayMode = 0;
      ds.PlayerHalted = 1;
      ds.MenuRunning = 0;
      ds.DisplayMode = 1;
      return;
    default:
      return;
  }
}

}  // namespace

void DrawMenuBar() {
  for (uint8_t item = 1; item <= 6; ++item) {
    PaintItem(item, item == kAntiClickItem && ds.AntiClick == 1 ? 0xE0 : 0x60);
  }
  PaintItem(ds.MenuItem, ds.MenuItem == kAntiClickItem && ds.AntiClick == 1 ? 0xEF : 0x6F);
}

void MainMenu() {
  ds.MenuItem = 1;
  ds.MenuRunning = 1;
  DrawMenuBar();
  ds.DisplayMode = 1;
  while (ds.MenuRunning == 1) {
    WaitKey();
    if (KeyStringIs(kKeyPgDn)) {
      if (ds.PlayState.OrderIndex > 0)
        JumpToOrder(static_cast<uint8_t>(ds.PlayState.OrderIndex - 1));
    } else if (KeyStringIs(kKeyPgUp)) {
      if (ds.PlayState.OrderIndex < ds.PlayState.LastOrder) {
        JumpToOrder(static_cast<uint8_t>(ds.PlayState.OrderIndex + 1));
      }
    } else if (KeyStringIs(kKeyLeft)) {
      ds.MenuItem = ds.MenuItem == 1 ? 6 : static_cast<uint8_t>(ds.MenuItem - 1);
      DrawMenuBar();
    } else if (KeyStringIs(kKeyRight)) {
      ds.MenuItem = ds.MenuItem == 6 ? 1 : static_cast<uint8_t>(ds.MenuItem + 1);
      DrawMenuBar();
    } else if (KeyStringIs(kKeyEnter)) {
      RunItem();
    }
  }
}
