// SIGINT, SIGTERM, SIGHUP and SIGQUIT as stop requests: while a StopSignals lives, they are counted
// instead of ending the process, and the last one is remembered (an exit status of 128 + signal
// tells scripts that the run was interrupted).
#pragma once

namespace host {

class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Stop requests that arrived since the last call.
  int Take();
  // The last stop signal that arrived, 0 for none.
  int last_signal() const;
};

}  // namespace host
