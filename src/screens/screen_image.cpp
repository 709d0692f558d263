/*
 * Puts a stored screen on text page 1 by plain copy or by decoding. The stored size alone tells
 * the two formats apart.
 */
#include "screens/screen_image.h"

#include <cstring>

#include "platform/pc.h"
#include "screens/crunched_image.h"
#include "screens/screen_primitives.h"

void ShowScreen(uint8_t index) {
  if (index >= kScreenImageCount) return;
  const uint8_t* const image = ScreenImage.pointer[index];
  const uint16_t size = ScreenImage.size[index];
  uint8_t* const page = pc::Bytes(pc::FarPtr{kTextPageSegment, 0});
  if (size == kRawImageBytes) {
    std::memcpy(page, image, kRawImageBytes);
  } else {
    DecodeCrunchedImage(image, size, page);
  }
}
