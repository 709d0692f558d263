/*
 * Resets, saves and restores the six global structs that hold the program's state.
 * SavedDataSegment copies them all when it is built and writes the copies back when it is
 * destroyed.
 */
#include "shell/data_segment.h"

#include "card/card_data.h"
#include "playback/playback_data.h"
#include "scope/scope_data.h"
#include "screens/screen_data.h"
#include "shared/shared_data.h"
#include "shell/shell_data.h"

void ResetDataSegment() {
  shared_ds = SharedData{};
  card_ds = CardData{};
  playback_ds = PlaybackData{};
  scope_ds = ScopeData{};
  screen_ds = ScreenData{};
  shell_ds = ShellData{};
}

// The member initialisers read the live globals, so building a Parts is what takes the snapshot.
struct SavedDataSegment::Parts {
  SharedData shared = shared_ds;
  CardData card = card_ds;
  PlaybackData playback = playback_ds;
  ScopeData scope = scope_ds;
  ScreenData screen = screen_ds;
  ShellData shell = shell_ds;
};

SavedDataSegment::SavedDataSegment() : parts_(std::make_unique<Parts>()) {}

SavedDataSegment::~SavedDataSegment() {
  shared_ds = parts_->shared;
  card_ds = parts_->card;
  playback_ds = parts_->playback;
  scope_ds = parts_->scope;
  screen_ds = parts_->screen;
  shell_ds = parts_->shell;
}
