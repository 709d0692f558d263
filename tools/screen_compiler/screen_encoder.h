// Turns a parsed screen into the bytes of its built-in image: the 4000 raw bytes, or the
// crunched stream (screens/crunched_image.h).
#pragma once

#include <cstdint>
#include <vector>

#include "screen_source.h"

namespace screen_source {

// The crunched stream of a page: 25 lines, each of exactly 80 cells and ended by a new-line
// code (the last too), both colours set before the first character, runs for repeated cells.
std::vector<uint8_t> CrunchCells(const Cells& cells);

// The image bytes of a screen in its form. Throws SourceError when a crunched image comes out
// at exactly 4000 bytes, the size that marks a raw image.
std::vector<uint8_t> CompileScreen(const Screen& screen);

}  // namespace screen_source
