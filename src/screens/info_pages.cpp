/*
 * Shows one page per key press, holding at the first and last page.
 */
#include "screens/info_pages.h"

#include <cstdint>

#include "screens/screen_image.h"
#include "shared/keyboard_input.h"

void InfoPages() {
  uint8_t page = kFirstInfoPage;
  // An Esc left from before would end the loop with no page shown.
  SetKeyString(0x00);
  while (!KeyStringIs(kKeyEsc)) {
    ShowScreen(page);
    WaitKey();
    if (KeyStringIs(kKeyUp) && page > kFirstInfoPage) --page;
    if (KeyStringIs(kKeyDown) && page < kLastInfoPage) ++page;
  }
}
