// Key scripts: one key per line, "<seconds> <key>", the machine time since power-on and a single
// printable character or a key name (bios_keys.h). Blank lines and lines starting with '#' are
// ignored.
#pragma once

#include <cstddef>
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

// How much a key script may hold: far beyond any script of keys a line, small enough that an
// endless stream (a device, a pipe) is refused at once rather than read without end.
struct KeyScriptLimits {
  size_t bytes = size_t{16} << 20;
  size_t line = 1024;  // characters of one line, its line break not counted
};

// The keys in time order (keys of equal time in script order). Errors quote at most a short
// excerpt of the line.
std::vector<ScriptedKey> ParseKeyScript(std::string_view text, const KeyScriptLimits& limits = {});
// Reads and parses a script file, reading no further than the limits; errors name the file.
std::vector<ScriptedKey> ReadKeyScript(const std::string& path, const KeyScriptLimits& limits = {});

}  // namespace host
