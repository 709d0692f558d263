// The zunda program on the host: parses the command line, assembles the PC and runs the DOS
// program in the chosen front-end.
#pragma once

#include <functional>

namespace host {

// Returns the process exit status.
int HostMain(int argc, const char* const* argv, const std::function<void()>& program);

}  // namespace host
