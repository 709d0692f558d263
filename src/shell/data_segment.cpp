
/*
 * Overwrites each part with a fresh zeroed object. It only clears variables: DOS blocks whose
 * pointers they hold are not released.
 */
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
