// A live run in this process's terminal or window: the paced run (paced_session.h) with the
// SDL audio device and the song's once-through length found on a machine of its own
// (render_song.h's SongLength). SIGINT, SIGTERM, SIGHUP
// and SIGQUIT count as stop requests of the front-end: the first sends Ctrl-Break so that the
// program runs its own shutdown, a second switches the machine off.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/controls/player_controls.h"
#include "host/core/host_options.h"
#include "host/core/live_frontend.h"
#include "host/menus/play_paths.h"
#include "platform/machine.h"

namespace host {

struct LiveOutcome {
  int status = 0;        // the program's exit code, or kPoweredOffStatus when switched off
  int stop_signal = 0;   // the last signal that asked to stop, or 0
  std::string fault;     // why the player could not play (its card not found), or ""
  bool refused = false;  // a song was left out
};

// plan: its songs played one after the other (play_list.h), in the order options.play asks
// for; the user's keys then go through the list. Its refusals are shown before the full screen
// and again after it, with those of songs the player does not load. media_controls: the
// desktop's, when there are any.
LiveOutcome RunLive(const HostOptions& options, const platform::MachineConfig& config,
                    const std::function<void()>& program, LiveFrontend& frontend,
                    const StartPlan* plan = nullptr, PlayerRemote* media_controls = nullptr);

// The process's exit status after a live run whose front-end is closed: kHostErrorStatus after a
// fault, the program's status (kHostErrorStatus when it ended well but a song was left out),
// or, after a stop signal, the end that signal gives (128 + the signal; the process ends by the
// signal itself where its default action makes no core file).
int ExitStatusAfter(const LiveOutcome& outcome);

}  // namespace host
