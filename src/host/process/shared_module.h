// The executable's own modules: shared objects it loads only when a run needs what they hold,
// so that the libraries under them stay out of the runs that do not. A module is looked for
// beside the executable (the build tree), then where `cmake --install` puts it relative to the
// executable's folder, and gives one entry point.
#pragma once

#include <string>

namespace host {

// Loads the module `file_name` (`from_bindir`: its installed place relative to the
// executable's folder) and returns its exported symbol `entry`. Throws std::runtime_error,
// saying that `what` cannot be loaded, where it looked and why it failed.
void* LoadModuleEntry(const char* file_name, const char* from_bindir, const char* entry,
                      const std::string& what);

}  // namespace host
