// Host keys as BIOS keyboard codes (ASCII, scan code) of a US keyboard: what the BIOS would put
// in its buffer for the key. Extended keys have ASCII 00h and their scan code.
#pragma once

#include <optional>
#include <string_view>

#include "platform/keyboard.h"
#include "shared/keyboard_input.h"

namespace host {

// A printable character (20h..7Eh) or one of the control characters a terminal delivers for a
// key (Ctrl-A..Ctrl-Z, Enter, Tab, Backspace, Esc); nothing for other bytes.
std::optional<platform::KeyCode> KeyForCharacter(char c);

// Enter, Esc, Up, Down, Left, Right, PgUp, PgDn, Home, End, Ins, Del, Tab, Backspace, Space,
// F1..F10 (letter case ignored); nothing for other names.
std::optional<platform::KeyCode> KeyByName(std::string_view name);

// The key whose code DOS console input reads as the program's key string `key` (its
// keyboard_input.h): the keys a driver of the program's menus types.
platform::KeyCode KeyFor(const KeyName& key);

}  // namespace host
