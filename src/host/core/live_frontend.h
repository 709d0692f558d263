// What a live front-end (terminal or window) does for the session that runs the machine: turn
// host input into BIOS keys, show the display, and carry the program's standard output.
//
// The class has no out-of-line member: the live module, loaded at run time, gets its own copy
// of the vtable and type information instead of needing the executable's.
#pragma once

#include <chrono>
#include <iostream>
#include <string_view>
#include <thread>

#include "host/controls/status_text.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace host {

class LiveFrontend {
 public:
  virtual ~LiveFrontend() = default;

  // Pushes the keys typed since the last call. Returns true when the user asked to stop (the
  // window closed, Ctrl-C); the session then sends Ctrl-Break.
  virtual bool PollInput(platform::Keyboard& keyboard) = 0;
  // Shows what the VGA displays now. blink_visible is the phase of the attribute blink.
  virtual void Present(const platform::Machine& machine, bool blink_visible) = 0;
  // What is playing (status_text.h), for the host's own status row and title, shown from the
  // next Present on. Called again whenever it changes.
  virtual void ShowStatus(const StatusText& /*text*/) {}
  // Bytes the program wrote to standard output.
  virtual void WriteStdout(std::string_view bytes) = 0;
  // A line the user must see (no audio device, a card that cannot interrupt), written by the
  // host rather than the program. Goes to standard error.
  virtual void ShowNotice(std::string_view line) { std::cerr << line << '\n'; }
  // Waits up to `time`, and less when input arrives (by default it only sleeps).
  virtual void WaitForInput(std::chrono::steady_clock::duration time) {
    std::this_thread::sleep_for(time);
  }
};

}  // namespace host
