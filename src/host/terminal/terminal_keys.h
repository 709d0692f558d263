// What the terminal's keys are: a BIOS key, or a stop request (Ctrl-C). Keys come from curses
// (wget_wch): a function key's code, or a character.
#pragma once

#include <cwchar>
#include <optional>

#include "platform/keyboard.h"

namespace host {

struct TerminalKey {
  std::optional<platform::KeyCode> key;
  bool stop = false;  // Ctrl-C
};

// function_key: wget_wch returned KEY_CODE_YES, and `code` is a KEY_* code; else `code` is the
// character typed.
TerminalKey KeyForTerminal(bool function_key, wint_t code);

}  // namespace host
