/*
 * Shows one page at a time, stopping at the first and last instead of wrapping round.
 */
#include "screens/info_pages.h"

#include <cstdint>

#include "screens/screen_image.h"
#include "shared/keyboard_input.h"

namespace {
constexpr uint8_t kFirstPage = 3;
constexpr uint8_t kLastPage = 18;
}  // namespace

void InfoPages() {
  uint8_t page = kFirstPage;
  // Replaces the last key, since a leftover Esc would end the loop before a page was shown.
  SetKeyString(0x00);
  while (!KeyStringIs(kKeyEsc)) {
    ShowScreen(page);
    WaitKey();
    if (KeyStringIs(kKeyUp) && page > kFirstPage) --page;
    if (KeyStringIs(kKeyDown) && page < kLastPage) ++page;
  }
}
