#include <algorithm>

#include "playback/playback_data.h"
#include "screens/live_displays.h"
#include "screens/order_entry.h"
#include "screens/text_cells.h"
#include "shared/shared_data.h"

namespace {

constexpr uint16_t kOrderRow = 8;
constexpr uint16_t kPatternRow = 9;
constexpr uint16_t kNumberColumn = 21;
constexpr uint16_t kBarRow = 11;
constexpr uint16_t kBarColumn = 2;
constexpr unsigned kLastBarCell = 36;  // 37 cells

constexpr uint8_t kMarker = 0xDB;  // full block
constexpr uint8_t kTrack = 0xB0;   // light shade

}  // namespace

// The marker moves from cell 0 at the first order entry to cell 36 at LastOrder. An
// OrderIndex beyond LastOrder leaves it in the last cell.
void DrawPosition() {
  const PlayStateRecord& s = playback_ds.PlayState;
  const uint8_t order = s.OrderIndex;
  if (order == shared_ds.ShownOrder) return;
  shared_ds.ShownOrder = order;
  PutHexByte(kOrderRow, kNumberColumn, order);
  PutHexByte(kPatternRow, kNumberColumn, OrderEntry(order));
  const unsigned progress = s.LastOrder == 0 ? 0 : order * kLastBarCell / s.LastOrder;
  const unsigned marker = std::min(progress, kLastBarCell);
  for (unsigned k = 0; k <= kLastBarCell; ++k) {
    PutCharacter(kBarRow, static_cast<uint16_t>(kBarColumn + k), k == marker ? kMarker : kTrack);
  }
}
