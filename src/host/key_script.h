// Key scripts: one key per line, "<seconds> <key>", the machine time since power-on and a single
// printable character or a key name (bios_keys.h). Blank lines and lines starting with '#' are
// ignored.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/machine_time.h"

namespace host {

struct ScriptedKey {
  platform::Nanoseconds time;
  platform::KeyCode key;
  bool operator==(const ScriptedKey&) const = default;
};

// Thrown for a line that is not a key: what() names the line number and the fault.
class KeyScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The keys in time order (keys of equal time in script order).
std::vector<ScriptedKey> ParseKeyScript(std::string_view text);
// Reads and parses a script file; errors name the file.
std::vector<ScriptedKey> ReadKeyScript(const std::string& path);

}  // namespace host
