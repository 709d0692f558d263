// The live window front-end (SDL2): the VGA drawn as a VGA draws it (720x400 text with the
// 8x16 font and blink, mode 13h at 320x200 through the colour registers), scaled into the
// window at 4:3. Closing the window sends Ctrl-Break.
#pragma once

#include <memory>

#include "host/core/live_frontend.h"

namespace host {

// Throws std::runtime_error when no window can be opened.
std::unique_ptr<LiveFrontend> OpenWindowFrontend();

}  // namespace host
