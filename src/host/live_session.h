// A live run in this process's terminal or window: the paced run (paced_session.h) with the
// SDL audio device. SIGINT, SIGTERM and SIGHUP count as stop requests of the front-end: the
// first sends Ctrl-Break so that the program runs its own shutdown, a second switches the
// machine off.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "host/host_options.h"
#include "host/live_frontend.h"
#include "platform/machine.h"

namespace host {

// songs: played one after the other (play_list.h), options.play.repeat cycling them; the user's
// keys then go through the list. Returns the program's exit code, or kPoweredOffStatus when the
// machine was switched off.
int RunLive(const HostOptions& options, const platform::MachineConfig& config,
            const std::function<void()>& program, LiveFrontend& frontend,
            const std::vector<std::filesystem::path>& songs = {});

}  // namespace host
