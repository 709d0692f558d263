#include "shell/program_main.h"

#include "card/card_data.h"
#include "card/card_memory.h"
#include "card/card_ports.h"
#include "card/card_reset.h"
#include "card/play_timer.h"
#include "platform/pc.h"
#include "playback/module_loader.h"
#include "playback/sequencer.h"
#include "scope/scope_data.h"
#include "screens/live_displays.h"
#include "screens/screen_data.h"
#include "screens/screen_image.h"
#include "screens/screen_primitives.h"
#include "shared/keyboard_input.h"
#include "shared/shared_data.h"
#include "shell/card_settings.h"
#include "shell/main_menu.h"
#include "shell/messages.h"
#include "shell/pc_timer.h"
#include "shell/shell_data.h"

const uint8_t IrqVectorTable[16] = {0x00, 0x00, 0x0A, 0x0B, 0x00, 0x0D, 0x00, 0x0F,
                                    0x00, 0x00, 0x00, 0x73, 0x74, 0x00, 0x00, 0x77};

namespace {

// In DOS paragraphs of 16 bytes: 17101 are 273,616 bytes, 1689 are 27,024.
constexpr uint16_t kRequiredParagraphs = 17101;
constexpr uint16_t kFileListParagraphs = 1689;
constexpr uint8_t kTimerVector = 0x08;
constexpr uint8_t kBreakVector = 0x23;

// Ctrl-C or Ctrl-Break at a key wait: the menus end as EXIT ends them, and the normal
// shutdown runs.
struct BreakRequest {};

// The exception unwinds from the key wait through the menus to the catch in RunInteractive.
void BreakHandler() {
  throw BreakRequest{};
}

void WriteMemoryLines() {
  WriteLine("Error: You do not have enough memory. Please get rid of any TSRs that");
  WriteLine("       you may have in memory, then reboot your machine and try again.");
}

// The card's vector, or 0 when CardIrq names a line without one: then nothing is hooked and
// the card simply has no interrupt.
uint8_t CardVector() {
  // CardIrq 5 gives 0Dh and CardIrq 4 gives 0; from 16 up the table is not read, as it has 16
  // entries.
  return shared_ds.CardIrq < 16 ? IrqVectorTable[shared_ds.CardIrq] : 0;
}

void InstallHandlers() {
  shared_ds.OldTimerVector = pc::GetVector(kTimerVector);
  pc::SetVector(kTimerVector, DisplayTimerHandler);
  if (const uint8_t vector = CardVector()) {
    shell_ds.OldCardVector = pc::GetVector(vector);
    pc::SetVector(vector, PlayTimerHandler);
  }
}

// Looks the card's vector up again, so CardIrq must still hold the value it had in
// InstallHandlers.
void RemoveHandlers() {
  pc::SetVector(kTimerVector, shared_ds.OldTimerVector);
  if (const uint8_t vector = CardVector()) pc::SetVector(vector, shell_ds.OldCardVector);
}

// Waits for the intro key, shows the main screen, takes over the card and the PC timer (the
// interrupt masks kept, both handlers installed, both timers started) and runs the menu until
// EXIT or a break. Returns whether the take-over was made, so the shutdown gives back only what
// was taken.
bool RunInteractive() {
  bool taken_over = false;
  try {
    WaitKey();
    ShowScreen(kMainScreen);
    SaveIrqMasks();
    ResetCard();
    InstallHandlers();
    taken_over = true;
    StartPlayTimer();
    SetDisplayTimerRate();
    MainMenu();
  } catch (const BreakRequest&) {
    if (shared_ds.DisplayMode == kDisplayScope) bios::SetVideoMode(0x03);
    shared_ds.DisplayMode = kDisplayNothing;
    shared_ds.PlayerHalted = 1;
  }
  return taken_over;
}

// The order matters: ResetCard turns off the card's interrupt sources while PlayTimerHandler is
// still hooked, and only then do the old vectors return.
void Shutdown(bool taken_over) {
  if (taken_over) {
    if (shared_ds.SongLoaded != 0) FreePatterns();
    RestoreTimerRate();
    ResetCard();
    RemoveHandlers();
    RestoreIrqMasks();
  }
  bios::SelectDisplayPage(0);
  WriteLine("See ya!.");
}

[[noreturn]] void EndProgram() {
  dos::Free(screen_ds.FileList.segment);
  // DOS counts drives from 0 for A, so a StartDirectory beginning with 'C' selects drive 2.
  dos::SelectDrive(static_cast<uint8_t>(shell_ds.StartDirectory[0] - 'A'));
  dos::ChangeDirectory(shell_ds.StartDirectory);
  dos::SetExtendedBreakChecking(true);
  pc::SetVector(kBreakVector, shell_ds.OldBreakVector);
  dos::Terminate(0);
}

}  // namespace

void ProgramMain() {
  WriteLine("Welcome to the ZUNDA Norkel...");
  uint16_t largest = 0;
  if (!dos::Allocate(0xFFFF, &largest) && largest < kRequiredParagraphs) {
    WriteMemoryLines();
    dos::Terminate(0);
  }
  shared_ds.AntiClick = 1;
  dos::SetExtendedBreakChecking(false);
  shared_ds.SongLoaded = 0;
  shared_ds.PlayerHalted = 1;
  shell_ds.OldBreakVector = pc::GetVector(kBreakVector);
  pc::SetVector(kBreakVector, BreakHandler);

  if (ReadCardSettings() == 0) {
    dos::SetExtendedBreakChecking(true);
    pc::SetVector(kBreakVector, shell_ds.OldBreakVector);
    dos::Terminate(0);
  }
  uint16_t segment = 0;
  if (!dos::Allocate(kFileListParagraphs, &segment)) {
    WriteMemoryLines();
    dos::SetExtendedBreakChecking(true);
    pc::SetVector(kBreakVector, shell_ds.OldBreakVector);
    dos::Terminate(0);
  }
  screen_ds.FileList = pc::FarPtr{segment, 0};
  scope_ds.ScopeColour = 15;
  FillGusPorts(card_ds.GusPorts.BasePort);

  if (DetectCard() == 0) {
    WriteLine("Error: No Gravis Ultrasound Card found. This version will only work with");
    WriteLine("       Gravis Ultrasound cards only. (The next version of ZUNDA will");
    WriteLine("       support SoundBlaster).");
    EndProgram();
  }
  MeasureCardMemory();
  WriteLine("GUS Detected.");
  bios::SelectDisplayPage(1);
  ShowScreen(kIntroScreen);
  Shutdown(RunInteractive());
  EndProgram();
}
