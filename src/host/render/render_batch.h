// A render of several songs into one folder: each song in a child process of its own (the
// player's data segment is one per process), at most `jobs` at once. The children report their
// progress and outcome on a pipe, one line each:
//
//   progress <fraction> <audio ns>    fraction as the render knows it, negative: unknown
//   rendered <summary>                the song's file is written
//   failed <message>                  it is not, and why
//
// The parent shows one progress bar for the run, each song's line as it ends, and a summary.
#pragma once

#include <functional>
#include <ostream>

#include "host/core/host_options.h"

namespace host {

int RunRenderBatch(const HostOptions& options, const std::function<void()>& program,
                   std::ostream& diagnostics, bool progress_bar);

}  // namespace host
