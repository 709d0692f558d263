// What the program's subsystems share, below all of them (the order is card, then playback and
// scope, then screens, then shell): the globals that a subsystem reads though another one, above
// it, writes them, with the records they are made of, and the keyboard input that the screens
// and the menu read. Every other global lives in its own subsystem's part of the data segment.
#pragma once

#include <cstdint>

#include "platform/pc.h"

struct SampleInfoRecord {
  uint8_t Name[13];
  uint32_t Start;      // card memory address where the voice starts
  uint32_t LoopStart;  // card memory address of the loop start
  uint32_t End;        // card memory address of the end or the loop end
  uint8_t OneShot;     // 1: plays once; 0: loops from End back to LoopStart
};

struct ChannelStateRecord {
  uint16_t Frequency;
  uint8_t Sample;
  uint16_t Volume;
  uint16_t PitchAdjust;  // sign and magnitude: below kPitchAdjustDown up, from it down
  uint8_t Effect;        // 0, 1, 2, 4 or 15 (none)
  uint8_t EffectValue;
  uint16_t PortaTarget;
  uint8_t VibratoPos;
};

// PitchAdjust from this value on lowers the pitch by its low seven bits.
inline constexpr uint16_t kPitchAdjustDown = 0x80;

inline constexpr int kSampleRecords = 65;
inline constexpr int kChannels = 8;

// DisplayMode: what the PC-timer handler draws.
inline constexpr uint8_t kDisplayNothing = 0;     // another screen is up, or one is being drawn
inline constexpr uint8_t kDisplayMainScreen = 1;  // the live displays of the main screen
inline constexpr uint8_t kDisplayScope = 2;

struct SharedData {
  // Flags of the shell that the others read.
  uint8_t PlayerHalted;  // 1: the play-timer handler only acknowledges, the displays draw nothing
  uint8_t SongLoaded;    // 1: a song's blocks are held
  uint8_t DisplayMode;   // kDisplayNothing, kDisplayMainScreen or kDisplayScope
  uint8_t AntiClick;     // the REMOVE DERUVEZERO switch, read by the volume ramps

  // Card settings and start-up, read by the card reset, the scope and the display handler.
  uint8_t CardIrq;
  char BackdropPath[96];  // ASCIIZ
  pc::InterruptHandler OldTimerVector;

  // Keyboard input and the main menu's chosen item (drawn by the menu bar).
  uint8_t KeyString[3];  // length-prefixed: one character, or 00h and a scan code
  uint8_t MenuItem;      // 1..6

  // The loaded song's samples and the channels that play them: written by the loader and the
  // sequencer, read by the voice operations and the screens.
  SampleInfoRecord SampleInfo[kSampleRecords];
  ChannelStateRecord ChannelState[kChannels];
  uint16_t CurrentChannel;

  // The file selector's choice and the live displays' marks, set by each load.
  char SongFileName[13];  // ASCIIZ
  uint8_t ChannelLevels[8];
  uint8_t ShownOrder;
  uint16_t ShownRow;
};

extern SharedData shared_ds;
