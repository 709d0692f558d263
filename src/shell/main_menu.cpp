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

// The attribute of an item: REMOVE DERUVEZERO blinks while AntiClick is on.
uint8_t ItemAttribute(uint8_t item, uint8_t attribute) {
  return item == kMenuRemoveDeruvezero && ds.AntiClick == 1
             ? static_cast<uint8_t>(attribute | kAntiClickOnBit)
             : attribute;
}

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
    case kMenuFile:
      ds.DisplayMode = 0;
      FileSelector();
      ds.DisplayMode = 1;
      return;
    case kMenuSinfo:
      if (ds.PlayerHalted != 0) return;
      ds.DisplayMode = 0;
      ShowScreen(2);
      SampleInfoScreen();
      RestoreMainScreen();
      return;
    case kMenuScope:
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
    case kMenuRemoveDeruvezero:
      ds.AntiClick ^= 1;
      DrawMenuBar();
      return;
    case kMenuInfo:
      ds.DisplayMode = 0;
      InfoPages();
      RestoreMainScreen();
      return;
    case kMenuExit:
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
  for (uint8_t item = 1; item <= kMenuItems; ++item) {
    PaintItem(item, ItemAttribute(item, kMenuItemAttribute));
  }
  PaintItem(ds.MenuItem, ItemAttribute(ds.MenuItem, kChosenItemAttribute));
}

void MainMenu() {
  ds.MenuItem = kMenuItemAtStart;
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
      ds.MenuItem = ds.MenuItem == 1 ? kMenuItems : static_cast<uint8_t>(ds.MenuItem - 1);
      DrawMenuBar();
    } else if (KeyStringIs(kKeyRight)) {
      ds.MenuItem = ds.MenuItem == kMenuItems ? 1 : static_cast<uint8_t>(ds.MenuItem + 1);
      DrawMenuBar();
    } else if (KeyStringIs(kKeyEnter)) {
      RunItem();
    }
  }
}
