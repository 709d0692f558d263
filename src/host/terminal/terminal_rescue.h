// The terminal's way back on the paths that skip the front-end's destructor. A process that
// dies of a fatal signal (abort, a crash) would leave the terminal on the alternate screen,
// without a cursor, echo or line editing; while a rescue is armed, the handler writes the saved
// sequences that leave the full-screen display, puts the shell's terminal modes back, and then
// lets the signal take its earlier course (the default action, or a sanitizer's report).
// Everything the handler uses is prepared beforehand: it only calls write, tcsetattr,
// sigaction and raise.
//
// SIGCONT is watched as well: after a suspension (Ctrl-Z) the screen must be drawn again.
#pragma once

#include <termios.h>

#include <string_view>

namespace host {

class TerminalRescue {
 public:
  // leave: the bytes that leave the full-screen display (at most 255 are kept).
  TerminalRescue(const termios& shell_modes, std::string_view leave);
  ~TerminalRescue();
  TerminalRescue(const TerminalRescue&) = delete;
  TerminalRescue& operator=(const TerminalRescue&) = delete;

  // Whether the full-screen display is up, so that the leave bytes are needed.
  void SetFullScreen(bool full_screen);
  // True once after each SIGCONT.
  bool TakeContinued();
};

}  // namespace host
