/*
 * Brings the emulated machine to the state in which a song can play, then changes songs and lets
 * machine time pass on request. The constructor sets up card, vectors and screen once. LoadSong
 * releases the held song before loading the next, and Idle runs the scheduler so that the
 * installed handlers get their turn. The steps share their state through shared_ds.
 */
#include "support/playback_rig.h"

#include <algorithm>
#include <cstring>

#include "card/card_memory.h"
#include "card/card_ports.h"
#include "card/card_reset.h"
#include "card/play_timer.h"
#include "playback/module_loader.h"
#include "playback/sequencer.h"
#include "screens/live_displays.h"
#include "screens/screen_image.h"
#include "screens/song_panel.h"
#include "shared/shared_data.h"
#include "shell/pc_timer.h"

namespace test_support {

namespace {
// IRQ 8..15 arrive at vectors 70h..77h through the slave controller.
constexpr uint8_t kCardVector = 0x70 + (PlaybackRig::kCardIrq - 8);
constexpr char kSongName[] = "SONG.669";
constexpr uint8_t kTimerVector = 0x08;
}  // namespace

// card_ is built from tm_'s bus, scheduler and interrupt controller, so tm_ has to stay declared
// before it.
PlaybackRig::PlaybackRig(uint32_t card_memory_kib)
    : card_(std::make_unique<gf1::Gf1Card>(machine().bus(), machine().scheduler(), machine().pic(),
                                           gf1::Gf1Config{kCardPort, card_memory_kib})) {
  FillGusPorts(kCardPort);
  MeasureCardMemory();
  shared_ds.CardIrq = kCardIrq;
  shared_ds.AntiClick = 1;
  shared_ds.PlayerHalted = 1;
  pc::SetVector(kCardVector, PlayTimerHandler);
  ResetCard();
  bios::SelectDisplayPage(1);
  ShowScreen(kMainScreen);
  // Saved before the next line replaces the vector; afterwards it would name the display handler
  // itself.
  shared_ds.OldTimerVector = pc::GetVector(kTimerVector);
  pc::SetVector(kTimerVector, DisplayTimerHandler);
  SetDisplayTimerRate();
}

PlaybackRig::~PlaybackRig() = default;

void PlaybackRig::ReleaseSong() {
  shared_ds.PlayerHalted = 1;
  // With no song held there are no patterns to free, so a second call only halts the player.
  if (shared_ds.SongLoaded == 0) return;
  shared_ds.SongLoaded = 0;
  FreePatterns();
  ResetCard();
}

bool PlaybackRig::LoadSong(const std::vector<uint8_t>& file) {
  shared_ds.DisplayMode = kDisplayNothing;
  ReleaseSong();
  tm_.folder().WriteFile(kSongName, file);
  std::strcpy(shared_ds.SongFileName, kSongName);
  const bool loaded = LoadModule();
  if (loaded) {
    shared_ds.SongLoaded = 1;
    ShowSongPanel();
    StartPlayTimer();
    shared_ds.PlayerHalted = 0;
  }
  // Restored after a failed load too, so the displays are not left switched off.
  shared_ds.DisplayMode = kDisplayMainScreen;
  return loaded;
}

void PlaybackRig::Idle(platform::Nanoseconds duration) {
  platform::Machine& m = machine();
  const platform::Nanoseconds end = m.now() + duration;
  while (m.now() < end) {
    // Runs to the next event but not past the end: with 10 ms left and the next event 12 ms away,
    // it stops at 10.
    m.scheduler().RunUntil(std::min(m.scheduler().NextDue(), end));
    m.BusPoint(0);
  }
  card_->RenderUpTo(m.now());
}

int PlaybackRig::FreeFileHandles() {
  std::vector<uint16_t> handles;
  uint16_t handle;
  while (dos::Open(kSongName, &handle)) handles.push_back(handle);
  for (const uint16_t h : handles) dos::Close(h);
  return static_cast<int>(handles.size());
}

}  // namespace test_support
