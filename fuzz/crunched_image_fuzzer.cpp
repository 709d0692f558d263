// The crunched-image decoder on any stream: every write lands inside the 64 KiB text segment it
// is given (AddressSanitizer guards both ends of it), and an image never reads past its size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "screens/crunched_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFF) return -1;
  const std::vector<uint8_t> image(data, data + size);  // exactly size bytes, guarded behind
  std::vector<uint8_t> text_segment(0x10000);
  DecodeCrunchedImage(image.data(), static_cast<uint16_t>(size), text_segment.data());
  return 0;
}
