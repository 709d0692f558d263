// The current terminal's terminfo strings (after curses has set the terminal up).
#pragma once

#include <string>

namespace host {

// The string capability `name` as stored, or nullptr when the terminal has none.
const char* TerminfoString(const char* name);
// The same with its padding worked out: the bytes to write; empty when there is none.
std::string TerminfoBytes(const char* name);

// How the terminal takes a title: its status line (hs, tsl, fsl), else xterm's title sequence
// where terminfo says the terminal knows it (XT), saving the title before and restoring it
// after. All empty when the terminal takes no title.
struct TitleSequences {
  std::string begin;
  std::string end;
  std::string save;
  std::string restore;
};
TitleSequences TerminalTitleSequences();

}  // namespace host
