// Colours as a terminal can show them: exactly on a direct-colour terminal, else the nearest
// of the xterm 256-colour palette, else of the 16 ANSI colours, taken as the VGA's own text
// colours (which is how terminals usually render them).
#pragma once

#include <cstdint>

namespace host {

enum class TerminalDepth { kDirect, k256, k16 };

// The terminal's colour number for 0xRRGGBB: the value itself for kDirect, an index otherwise.
int TerminalColour(uint32_t rgb, TerminalDepth depth);

}  // namespace host
