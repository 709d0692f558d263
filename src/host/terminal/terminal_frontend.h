// The live terminal front-end (ncursesw). Display page 0 in text mode is the terminal's own
// screen, where the program's standard output appears as ordinary output and stays in the
// scrollback; any other display (page 1, mode 13h) is drawn on the alternate screen.
#pragma once

#include <memory>

#include "host/core/live_frontend.h"

namespace host {

// Takes over the terminal on standard input and output until the front-end is destroyed.
// Throws std::runtime_error when they are not a terminal.
std::unique_ptr<LiveFrontend> OpenTerminalFrontend();

}  // namespace host
