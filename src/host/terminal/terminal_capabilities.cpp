/*
 * Reads terminfo through curses' tiget calls, turning both of their failure answers into nullptr,
 * and expands strings with tputs.
 */
#include "host/terminal/terminal_capabilities.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

namespace host {

namespace {

// The callback of tputs has no context argument, so the target string is handed over here, set
// only during that call; two expansions must not overlap.
std::string* g_expanding = nullptr;

extern "C" int AppendExpanded(int c) {
  g_expanding->push_back(static_cast<char>(c));
  return c;
}

}  // namespace

const char* TerminfoString(const char* name) {
  char* value = tigetstr(name);
  // tigetstr's answer for a capability that is not a string.
  const char* const not_a_string =
      reinterpret_cast<char*>(-1);  // NOLINT(performance-no-int-to-ptr)
  return value == nullptr || value == not_a_string ? nullptr : value;
}

std::string TerminfoBytes(const char* name) {
  std::string bytes;
  if (const char* value = TerminfoString(name)) {
    g_expanding = &bytes;
    tputs(value, 1, AppendExpanded);
    g_expanding = nullptr;
  }
  return bytes;
}

TitleSequences TerminalTitleSequences() {
  // tigetflag answers -1 for a name that is no flag and 0 for an absent one, hence the test for
  // more than 0.
  if (tigetflag("hs") > 0 && TerminfoString("tsl") != nullptr && TerminfoString("fsl") != nullptr) {
    return TitleSequences{TerminfoBytes("tsl"), TerminfoBytes("fsl"), {}, {}};
  }
  if (tigetflag("XT") > 0) return TitleSequences{"\033]2;", "\007", "\033[22;2t", "\033[23;2t"};
  return TitleSequences{};
}

}  // namespace host
