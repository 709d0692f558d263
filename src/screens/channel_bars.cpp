#include "screens/live_displays.h"
#include "screens/text_cells.h"
#include "shared/shared_data.h"

namespace {

constexpr uint16_t kFirstBarRow = 3;
constexpr uint16_t kFirstBarColumn = 58;
constexpr uint8_t kBarCells = 20;

constexpr uint8_t kLitCell = 0x09;   // light blue
constexpr uint8_t kTipCell = 0x0C;   // light red
constexpr uint8_t kDarkCell = 0x00;  // the bar character in black on black

}  // namespace

// A bar of L cells: L light-blue cells, the tip in cell L (none for 0 or from 20 on), the rest
// black. Only attributes change; the cells keep the image's bar character.
void DrawChannelBars() {
  for (uint8_t channel = 0; channel < kChannels; ++channel) {
    const uint8_t level = shared_ds.ChannelLevels[channel];
    const uint16_t row = kFirstBarRow + channel;
    for (uint8_t k = 0; k < kBarCells; ++k) {
      uint8_t attribute = kDarkCell;
      if (k < level) {
        attribute = kLitCell;
      } else if (k == level && level != 0) {
        attribute = kTipCell;
      }
      PutAttribute(row, kFirstBarColumn + k, attribute);
    }
    if (level != 0) shared_ds.ChannelLevels[channel] = level - 1;
  }
}
