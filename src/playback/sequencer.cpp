#include "playback/sequencer.h"

#include "card/play_timer.h"
#include "playback/pattern_limits.h"
#include "playback/playback_data.h"
#include "playback/playback_tables.h"
#include "playback/row_decoder.h"
#include "playback/row_trace.h"
#include "playback/tick_effects.h"
#include "shared/shared_data.h"

namespace {

// The order entry after the current one: LoopOrder after the last entry, or entry 0 when
// LoopOrder lies beyond the list.
uint8_t NextOrder() {
  const PlayStateRecord& s = playback_ds.PlayState;
  if (s.OrderIndex < s.LastOrder) return static_cast<uint8_t>(s.OrderIndex + 1);
  const uint8_t loop = playback_ds.ModuleHeader.LoopOrder;
  return loop <= s.LastOrder ? loop : 0;
}

}  // namespace

void PlayTimerHandler() {
  if (shared_ds.PlayerHalted == 0) {
    PlayStateRecord& s = playback_ds.PlayState;
    if (s.TickCounter >= TempoTicks[s.Tempo]) {
      AdvanceRow();
      s.TickCounter = 0;
    } else {
      ++s.TickCounter;
    }
    ApplyTickEffects();
  }
  AckPlayTimer();
}

void AdvanceRow() {
  PlayStateRecord& s = playback_ds.PlayState;
  const uint8_t order = s.OrderIndex;
  const uint16_t row_offset = s.RowOffset;
  const bool last_row = row_offset >= LastRowOffset(playback_ds.ModuleHeader.OrderList[order]);
  // The next pattern's tempo already holds for this pattern's last row.
  if (last_row) s.Tempo = PatternTempo(playback_ds.ModuleHeader.OrderList[NextOrder()]);
  DecodeRow();
  if (last_row) {
    s.OrderIndex = NextOrder();
    s.RowOffset = 0;
  } else {
    s.RowOffset = static_cast<uint16_t>(row_offset + kRowBytes);
  }
  TraceRowStep(RowStep{order, static_cast<uint8_t>(row_offset / kRowBytes), s.Tempo});
}
