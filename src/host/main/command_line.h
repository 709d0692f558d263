// The zunda command line:
//
//   zunda [--window] [machine options]      live, in the terminal (default) or a window
//   zunda --headless [machine options] [headless outputs]
//   zunda --render SONG --output FILE [--seconds S] [--anticlick on|off] [machine options]
//
// Machine options: --drive-c DIR, --no-card, --card-port HEX, --card-memory KIB,
// --free-paragraphs N. Headless outputs: --keys FILE, --end SECONDS, --screen T=FILE,
// --png T=FILE, --audio FILE, --events FILE.
#pragma once

#include <optional>
#include <ostream>

#include "host/core/exit_status.h"
#include "host/core/host_options.h"

namespace host {

struct CommandLine {
  std::optional<HostOptions> options;  // empty: do not run; exit with exit_status
  int exit_status = 0;
};

// Parses argv. --help and --version print to out and give status 0; a bad option prints its
// fault to err and gives kHostErrorStatus.
CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                             std::ostream& err);

}  // namespace host
