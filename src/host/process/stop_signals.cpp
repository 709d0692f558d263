#include "host/process/stop_signals.h"

#include <atomic>
#include <csignal>
#include <iterator>

namespace host {

namespace {

// SIGQUIT (Ctrl-\) too: its default action would leave a terminal as a front-end set it and
// drop a core file into the music folder.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction g_previous[std::size(kSignals)];
std::atomic<int> g_requests{0};
std::atomic<int> g_last_signal{0};

extern "C" void NoteStopSignal(int signal) {
  g_requests.fetch_add(1);
  g_last_signal = signal;
}

}  // namespace

StopSignals::StopSignals() {
  g_requests = 0;
  g_last_signal = 0;
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &g_previous[i]);
}

StopSignals::~StopSignals() {
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
}

int StopSignals::Take() {
  return g_requests.exchange(0);
}

int StopSignals::last_signal() const {
  return g_last_signal;
}

}  // namespace host
