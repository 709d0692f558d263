/*
 * Runs the main menu as a loop that blocks in WaitKey and then compares the key: the page keys
 * move the song, Left and Right choose an item, Enter runs it through RunItem. DisplayMode is
 * shared with the PC-timer handler, so an item that puts up another screen first sets it to
 * kDisplayNothing.
 */
#include "shell/main_menu.h"

#include "platform/pc.h"
#include "playback/module_loader.h"
#include "playback/playback_data.h"
#include "scope/backdrop.h"
#include "screens/file_selector.h"
#include "screens/info_pages.h"
#include "screens/screen_image.h"
#include "screens/screen_primitives.h"
#include "screens/song_panel.h"
#include "shared/keyboard_input.h"
#include "shared/shared_data.h"
#include "shell/shell_data.h"

namespace {

// Moves the song to another order entry. The two stores are one step for the play-timer
// handler: it never sees the new entry with the old row.
void JumpToOrder(uint8_t order) {
  pc::InterruptsOff off;
  playback_ds.PlayState.OrderIndex = order;
  playback_ds.PlayState.RowOffset = 0;
}

// DisplayMode is set last, so that no display tick draws into a main screen that is only half
// there.
void RestoreMainScreen() {
  ShowSongPanel();
  DrawMenuBar();
  shared_ds.DisplayMode = kDisplayMainScreen;
}

void RunItem() {
  switch (shared_ds.MenuItem) {
    case kMenuFile:
      shared_ds.DisplayMode = kDisplayNothing;
      FileSelector();
      shared_ds.DisplayMode = kDisplayMainScreen;
      return;
    case kMenuSinfo:
      // With the player halted the item does nothing and the main screen stays up.
      if (shared_ds.PlayerHalted != 0) return;
      shared_ds.DisplayMode = kDisplayNothing;
      ShowScreen(kSampleInfoScreen);
      SampleInfoScreen();
      RestoreMainScreen();
      return;
    case kMenuScope:
      shared_ds.DisplayMode = kDisplayNothing;
      bios::SetVideoMode(0x13);
      LoadBackdrop();
      // Set only once the graphics mode and the backdrop are in place; the handler then draws the
      // scope until a key arrives.
      shared_ds.DisplayMode = kDisplayScope;
      WaitKey();
      shared_ds.DisplayMode = kDisplayNothing;
      bios::SetVideoMode(0x03);
      // Setting a video mode makes page 0 the visible one, while the screens are drawn on page 1.
      bios::SelectDisplayPage(1);
      RestoreMainScreen();
      return;
    case kMenuRemoveDeruvezero:
      shared_ds.AntiClick ^= 1;
      DrawMenuBar();
      return;
    case kMenuInfo:
      shared_ds.DisplayMode = kDisplayNothing;
      InfoPages();
      RestoreMainScreen();
      return;
    case kMenuExit:
      shared_ds.DisplayMode = kDisplayNothing;
      shared_ds.PlayerHalted = 1;
      // Ends the loop in MainMenu once this call returns.
      shell_ds.MenuRunning = 0;
      shared_ds.DisplayMode = kDisplayMainScreen;
      return;
    default:
      return;
  }
}

}  // namespace

void MainMenu() {
  shared_ds.MenuItem = kMenuItemAtStart;
  shell_ds.MenuRunning = 1;
  DrawMenuBar();
  shared_ds.DisplayMode = kDisplayMainScreen;
  while (shell_ds.MenuRunning == 1) {
    WaitKey();
    if (KeyStringIs(kKeyPgDn)) {
      if (playback_ds.PlayState.OrderIndex > 0) {
        JumpToOrder(static_cast<uint8_t>(playback_ds.PlayState.OrderIndex - 1));
      }
    } else if (KeyStringIs(kKeyPgUp)) {
      // An OrderIndex at or beyond LastOrder stays where it is, so the key never steps past the
      // last entry.
      if (playback_ds.PlayState.OrderIndex < playback_ds.PlayState.LastOrder) {
        JumpToOrder(static_cast<uint8_t>(playback_ds.PlayState.OrderIndex + 1));
      }
    } else if (KeyStringIs(kKeyLeft)) {
      // The choice wraps at both ends: Left from item 1 goes to kMenuItems, and Right from there
      // goes back to 1.
      shared_ds.MenuItem =
          shared_ds.MenuItem == 1 ? kMenuItems : static_cast<uint8_t>(shared_ds.MenuItem - 1);
      DrawMenuBar();
    } else if (KeyStringIs(kKeyRight)) {
      shared_ds.MenuItem =
          shared_ds.MenuItem == kMenuItems ? 1 : static_cast<uint8_t>(shared_ds.MenuItem + 1);
      DrawMenuBar();
    } else if (KeyStringIs(kKeyEnter)) {
      RunItem();
    }
  }
}
