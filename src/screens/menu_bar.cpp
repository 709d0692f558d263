/*
 * Paints all the items plain and then the chosen one over its plain colours, so no earlier
 * highlight has to be remembered. Both passes go through ItemAttribute, which keeps the blink bit
 * on a highlighted item too: 6Fh becomes EFh.
 */
#include "screens/menu_bar.h"

#include "screens/screen_primitives.h"
#include "shared/shared_data.h"

namespace {

// The attribute of an item: REMOVE DERUVEZERO blinks while AntiClick is on.
uint8_t ItemAttribute(uint8_t item, uint8_t attribute) {
  return item == kMenuRemoveDeruvezero && shared_ds.AntiClick == 1
             ? static_cast<uint8_t>(attribute | kAntiClickOnBit)
             : attribute;
}

void PaintItem(uint8_t item, uint8_t attribute) {
  // Items count from 1, the table from 0.
  const MenuField& f = kMenuFields[item - 1];
  PaintCells(f.column, f.width, kMenuRow, attribute);
}

}  // namespace

void DrawMenuBar() {
  for (uint8_t item = 1; item <= kMenuItems; ++item) {
    PaintItem(item, ItemAttribute(item, kMenuItemAttribute));
  }
  PaintItem(shared_ds.MenuItem, ItemAttribute(shared_ds.MenuItem, kChosenItemAttribute));
}
