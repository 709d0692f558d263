/*
 * Translates what curses has read into BIOS keys or a stop request. Function-key codes go through
 * KeyForCurses, which looks each one up by its key name, and ASCII characters through
 * KeyForCharacter. A character from 0x80 up gives neither a key nor a stop.
 */
#include "host/terminal/terminal_keys.h"

#include <string>

// Has to stand before curses.h, which tests it when declaring its wide-character interface.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "host/core/bios_keys.h"

namespace host {

namespace {

std::optional<platform::KeyCode> KeyForCurses(int key) {
  switch (key) {
    case KEY_UP:
      return KeyByName("Up");
    case KEY_DOWN:
      return KeyByName("Down");
    case KEY_LEFT:
      return KeyByName("Left");
    case KEY_RIGHT:
      return KeyByName("Right");
    case KEY_PPAGE:
      return KeyByName("PgUp");
    case KEY_NPAGE:
      return KeyByName("PgDn");
    case KEY_HOME:
      return KeyByName("Home");
    case KEY_END:
      return KeyByName("End");
    case KEY_IC:
      return KeyByName("Ins");
    case KEY_DC:
      return KeyByName("Del");
    case KEY_BACKSPACE:
      return KeyByName("Backspace");
    case KEY_ENTER:
      return KeyByName("Enter");
    default:
      break;
  }
  if (key >= KEY_F(1) && key <= KEY_F(10)) {
    // KEY_F(0) is the base of the range, so KEY_F(3) becomes "F3".
    return KeyByName("F" + std::to_string(key - KEY_F(0)));
  }
  return std::nullopt;
}

}  // namespace

TerminalKey KeyForTerminal(bool function_key, wint_t code) {
  if (function_key) return TerminalKey{KeyForCurses(static_cast<int>(code))};
  // Tested before the ASCII case, which would otherwise take Ctrl-C for an ordinary character.
  if (code == 0x03) return TerminalKey{std::nullopt, true};
  if (code < 0x80) return TerminalKey{KeyForCharacter(static_cast<char>(code))};
  return TerminalKey{};
}

}  // namespace host
