#include "hardware/pc_ports.h"
#include "scope/oscilloscope.h"
#include "screens/live_displays.h"
#include "shell/data_segment.h"

namespace {

constexpr uint8_t kMainScreenMode = 1;
constexpr uint8_t kScopeMode = 2;
constexpr uint8_t kTicksBetweenScopeFrames = 10;  // a frame on every eleventh tick

}  // namespace

// The chained handler returns with the flags pushed for it, so everything below runs with
// interrupts disabled and the play-timer handler never sees a half-drawn screen, nor the
// other way round.
void DisplayTimerHandler() {
  pc::CallHandler(ds.OldTimerVector);
  if (ds.PlayerHalted == 0) {
    if (ds.DisplayMode == kScopeMode) {
      if (ds.ScopeTickCount >= kTicksBetweenScopeFrames) {
        DrawScope();
        ds.ScopeTickCount = 0;
      } else {
        ++ds.ScopeTickCount;
      }
    }
    if (ds.DisplayMode == kMainScreenMode) {
      DrawChannelBars();
      DrawPatternView();
      DrawPosition();
    }
  }
  pc::OutByte(pc_ports::kMasterCommand, pc_ports::kNonSpecificEoi);
}
