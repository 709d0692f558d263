// The program on a PC paced to real time for a live front-end, whatever the host: the
// terminal and the window (live_session.h) and the web page share it. The pacer waits for the
// audio device when there is one, else for the wall clock; while the program loads with a
// silent card it runs ahead. A stop request sends Ctrl-Break, so that the program runs its own
// shutdown; a second one switches the machine off.
#pragma once

#include <functional>
#include <memory>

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
  // (the keys go to the program).
  std::function<std::unique_ptr<KeyDriver>(platform::Machine&)> driver;
};

// Returns the program's exit code, or kPoweredOffStatus when the machine was switched off.
int RunPaced(const PcOptions& options, const platform::MachineConfig& config,
             const std::function<void()>& program, const PacedHost& host);

}  // namespace host
