// The host: the zunda program around the emulated PC, with its command line, front-ends
// (terminal, window, headless), audio sinks and the drivers of the player's menus (play lists,
// renders). It parses the command line, assembles the PC and runs the DOS program in the chosen
// front-end.
#pragma once

#include <functional>

namespace host {

// Returns the process exit status.
int HostMain(int argc, const char* const* argv, const std::function<void()>& program);

}  // namespace host
