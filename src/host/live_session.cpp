#include "host/live_session.h"

#include <atomic>
#include <csignal>
#include <iostream>

#include "host/paced_session.h"
#include "host/sdl_audio_sink.h"

namespace host {

namespace {

std::atomic<int> g_stop_signals{0};

extern "C" void CountStopSignal(int) {
  g_stop_signals.fetch_add(1);
}

// Installs the stop-signal handlers for its lifetime.
class StopSignals {
 public:
  StopSignals() {
    g_stop_signals = 0;
    struct sigaction action {};
    action.sa_handler = CountStopSignal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &previous_[i]);
  }
  ~StopSignals() {
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Stop requests that arrived since the last call.
  int Take() { return g_stop_signals.exchange(0); }

 private:
  static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction previous_[3];
};

}  // namespace

int RunLive(const HostOptions& options, const platform::MachineConfig& config,
            const std::function<void()>& program, LiveFrontend& frontend) {
  StopSignals signals;
  std::unique_ptr<SdlAudioSink> audio;
  if (options.pc.card) audio = SdlAudioSink::Open(std::cerr);
  PacedHost host{frontend, audio.get(), [&signals] { return signals.Take(); }, {}};
  return RunPaced(options.pc, config, program, host);
}

}  // namespace host
