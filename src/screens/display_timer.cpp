#include "hardware/pc_ports.h"
#include "scope/oscilloscope.h"
#include "screens/live_displays.h"
#include "screens/screen_data.h"
#include "shared/shared_data.h"

namespace {

constexpr uint8_t kTicksBetweenScopeFrames = 10;  // a frame on every eleventh tick

}  // namespace

// The chained handler returns with the flags pushed for it, so everything below runs with
// interrupts disabled and the play-timer handler never sees a half-drawn screen, nor the
// other way round.
void DisplayTimerHandler() {
  pc::CallHandler(shared_ds.OldTimerVector);
  if (shared_ds.PlayerHalted == 0) {
    if (shared_ds.DisplayMode == kDisplayScope) {
      if (screen_ds.ScopeTickCount >= kTicksBetweenScopeFrames) {
        DrawScope();
        screen_ds.ScopeTickCount = 0;
      } else {
        ++screen_ds.ScopeTickCount;
      }
    }
    if (shared_ds.DisplayMode == kDisplayMainScreen) {
      DrawChannelBars();
      DrawPatternView();
      DrawPosition();
    }
  }
  pc::OutByte(pc_ports::kMasterCommand, pc_ports::kNonSpecificEoi);
}
