/*
 * Puts the terminal back in order when a fatal signal ends the process. The constructor copies
 * everything needed into g_rescue and then installs the handlers, which work from that copy alone;
 * the destructor reinstates the earlier actions. Because g_rescue is one global, two live
 * TerminalRescue objects would overwrite each other's state.
 */
#include "host/terminal/terminal_rescue.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

namespace host {

namespace {

constexpr std::array<int, 6> kFatalSignals = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGSYS};

struct RescueState {
  termios shell_modes{};
  char leave[256] = {};
  size_t leave_length = 0;
  std::atomic<bool> full_screen{false};
  std::atomic<bool> continued{false};
  std::array<struct sigaction, kFatalSignals.size()> previous{};
  struct sigaction previous_continue {};
};

RescueState g_rescue;

extern "C" void RescueTerminal(int signal, siginfo_t* info, void*) {
  if (g_rescue.full_screen.load()) {
    // write may take only part of the bytes, so the loop goes on from where it stopped and gives
    // up on an error.
    for (size_t done = 0; done < g_rescue.leave_length;) {
      const ssize_t n = write(STDOUT_FILENO, g_rescue.leave + done, g_rescue.leave_length - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &g_rescue.shell_modes);
  for (size_t i = 0; i < kFatalSignals.size(); ++i) {
    // The earlier action must be back before the raise below. The signal is blocked while its
    // handler runs, so a raised one is delivered to that action on return.
    if (kFatalSignals[i] == signal) sigaction(signal, &g_rescue.previous[i], nullptr);
  }
  // A fault of the processor comes back when the instruction runs again, to the earlier
  // action with its own context; a signal that was sent must be sent again.
  if (info == nullptr || info->si_code <= 0) raise(signal);
}

extern "C" void NoteContinue(int) {
  g_rescue.continued = true;
}

}  // namespace

TerminalRescue::TerminalRescue(const termios& shell_modes, std::string_view leave) {
  g_rescue.shell_modes = shell_modes;
  g_rescue.leave_length = std::min(leave.size(), sizeof g_rescue.leave - 1);
  std::memcpy(g_rescue.leave, leave.data(), g_rescue.leave_length);
  // All state is set before the first sigaction, since a handler may run as soon as it is
  // installed.
  g_rescue.full_screen = false;
  g_rescue.continued = false;
  struct sigaction action {};
  action.sa_sigaction = RescueTerminal;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kFatalSignals.size(); ++i) {
    sigaction(kFatalSignals[i], &action, &g_rescue.previous[i]);
  }
  struct sigaction on_continue {};
  on_continue.sa_handler = NoteContinue;
  // Lets interrupted system calls that can be restarted resume instead of failing with EINTR.
  on_continue.sa_flags = SA_RESTART;
  sigemptyset(&on_continue.sa_mask);
  sigaction(SIGCONT, &on_continue, &g_rescue.previous_continue);
}

TerminalRescue::~TerminalRescue() {
  for (size_t i = 0; i < kFatalSignals.size(); ++i) {
    sigaction(kFatalSignals[i], &g_rescue.previous[i], nullptr);
  }
  sigaction(SIGCONT, &g_rescue.previous_continue, nullptr);
  g_rescue.full_screen = false;
}

void TerminalRescue::SetFullScreen(bool full_screen) {
  g_rescue.full_screen = full_screen;
}

bool TerminalRescue::TakeContinued() {
  // Reads and clears in one step, so that a SIGCONT arriving in between is not lost; several
  // before a call count as one.
  return g_rescue.continued.exchange(false);
}

}  // namespace host
