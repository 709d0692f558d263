// The current terminal's terminfo strings (after curses has set the terminal up).
#pragma once

#include <string>

namespace host {

// The string capability `name` as stored, or nullptr when the terminal has none.
const char* TerminfoString(const char* name);
// The same with its padding worked out: the bytes to write; empty when there is none.
std::string TerminfoBytes(const char* name);

}  // namespace host
