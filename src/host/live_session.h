// A live run: the program on a PC paced to the wall clock, shown and fed by a front-end.
// SIGINT, SIGTERM and SIGHUP, like a stop request of the front-end, send Ctrl-Break so that the
// program runs its own shutdown; a second request switches the machine off.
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
