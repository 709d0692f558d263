// The program on a PC paced to real time for a live front-end, whatever the host: the
// terminal and the window (live_session.h) and the web page share it. The pacer waits for the
// audio device when there is one, else for the wall clock; while the program loads with a
// silent card it runs ahead. A stop request sends Ctrl-Break, so that the program runs its own
// shutdown; a second one switches the machine off.
//
// Around the machine the session keeps the host's controls (player_controls.h): the host keys
// typed on the front-end (host_keys.h) and the remotes' requests act on the machine and never
// reach the program. Every other key, stop request and list command is kept with the machine
// time of the period that gave it, so that a seek back replays them on a fresh machine from
// power-on: the program starts from a zero data segment on each.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "host/controls/player_controls.h"
#include "host/controls/song_watch.h"
#include "host/core/host_options.h"
#include "host/core/key_driver.h"
#include "host/core/live_audio_sink.h"
#include "host/core/live_frontend.h"
#include "host/core/pacer.h"
#include "platform/machine.h"

namespace host {

struct PacedHost {
  LiveFrontend& frontend;
  // nullptr: paced by the wall clock (the card still renders, so that its silence is known).
  LiveAudioSink* audio = nullptr;
  // Stop requests from outside the front-end since the last call (signals); may be empty.
  std::function<int()> take_stop_requests;
  // How the host waits (Pacer::Hooks::sleep); empty: the front-end's WaitForInput.
  std::function<void(Pacer::Clock::duration)> sleep;
  // Builds the run's driver once the PC is assembled, before the program starts; may be empty
  // (the keys go to the program). Called again for the fresh machine of each seek back: it must
  // build the same driver every time (a shuffled list keeps its order).
  std::function<std::unique_ptr<KeyDriver>(platform::Machine&)> driver;
  // Also asked for the player's requests and told what plays, every period.
  std::vector<PlayerRemote*> remotes;
  // How long a song plays once through, asked once a song and setting, in the middle of the
  // run (the live player's loads it on a machine of its own); may be empty (no length is shown).
  std::function<std::optional<platform::Nanoseconds>(const SongStart&)> song_length;
};

// Returns the program's exit code, or kPoweredOffStatus when the machine was switched off.
int RunPaced(const PcOptions& options, const platform::MachineConfig& config,
             const std::function<void()>& program, const PacedHost& host);

}  // namespace host
