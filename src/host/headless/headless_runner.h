// The headless run: the program on an unpaced machine, keys from a script at their machine
// times, and the outputs of the command line (text snapshots, PNGs, event log, audio).
// The same inputs give the same bytes.
#pragma once

#include <functional>
#include <ostream>

#include "host/core/exit_status.h"
#include "host/core/host_options.h"
#include "platform/machine.h"

namespace host {

// Runs program on a PC built from options and config. The program's standard output goes to
// program_stdout byte for byte; faults of the host's outputs go to diagnostics. Returns the
// program's exit code, kPoweredOffStatus, or kHostErrorStatus when an output could not be
// written. Throws for inputs that stop the run before it starts (a bad key script, an
// unwritable event log).
int RunHeadless(const HostOptions& options, const platform::MachineConfig& config,
                const std::function<void()>& program, std::ostream& program_stdout,
                std::ostream& diagnostics);

}  // namespace host
