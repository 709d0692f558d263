// Globals of the program shell: start-up, card settings, keyboard and main menu, and the flags
// that the shell shares with the rest of the program.
#pragma once

#include <cstdint>

#include "platform/pc.h"

struct ShellData {
  // Shared flags.
  uint8_t PlayerHalted;  // 1: the play-timer handler only acknowledges, the displays draw nothing
  uint8_t SongLoaded;    // 1: a song's blocks are held
  uint8_t DisplayMode;   // 0 another screen, 1 the main screen, 2 the scope
  uint8_t AntiClick;     // the REMOVE DERUVEZERO switch

  // Card settings from the environment.
  uint8_t CardIrq;
  char StartDirectory[81];  // drive, ":\" and path, ASCIIZ
  char BackdropPath[96];    // ASCIIZ

  // Start-up and shutdown.
  pc::InterruptHandler OldTimerVector;
  pc::InterruptHandler OldCardVector;
  pc::InterruptHandler OldBreakVector;  // INT 23h, replaced while the program runs
  uint8_t SavedMasterMask;
  uint8_t SavedSlaveMask;

  // Keyboard and main menu.
  uint8_t KeyString[3];  // length-prefixed: one character, or 00h and a scan code
  uint8_t MenuItem;      // 1..6
  uint8_t MenuRunning;   // the main menu's run flag
};
