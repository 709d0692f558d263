// The VGA's 8x16 character font in code page 437 order: 16 bytes a glyph, top row first, bit 7
// the leftmost dot. Generated at build time from the console-data package's default8x16 font.
#pragma once

#include <array>
#include <cstdint>

namespace host {

extern const std::array<uint8_t, 4096> kVgaFont8x16;

}  // namespace host
