// The program shell: start-up and shutdown, the card settings from the environment, the main
// menu. Its globals, its part of the data segment (the flags it shares are in shared/).
#pragma once

#include <cstdint>

#include "platform/pc.h"

struct ShellData {
  // Card settings from the environment.
  char StartDirectory[81];  // drive, ":\" and path, ASCIIZ

  // Start-up and shutdown.
  pc::InterruptHandler OldCardVector;
  pc::InterruptHandler OldBreakVector;  // INT 23h, replaced while the program runs
  uint8_t SavedMasterMask;
  uint8_t SavedSlaveMask;

  // Main menu.
  uint8_t MenuRunning;  // the main menu's run flag
};

extern ShellData shell_ds;
