/*
 * Turns key-script text into a list of timed key presses. ReadKeyScript loads the file and hands
 * its text to ParseKeyScript, which cuts it into lines, passes those that hold an entry to
 * ParseLine and sorts the results by time. The first bad line ends the parse with a
 * KeyScriptError, which gets its line number in ParseLine and the path in ReadKeyScript.
 */
#include "host/key_script.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "host/bios_keys.h"
#include "host/machine_seconds.h"

namespace host {

namespace {

bool IsBlank(char c) {
  // '\r' counts as blank so that a script with CRLF line ends parses like one with LF.
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

ScriptedKey ParseLine(std::string_view line, int number) {
  auto fail = [number](const std::string& what) {
    throw KeyScriptError("line " + std::to_string(number) + ": " + what);
  };
  size_t gap = 0;
  while (gap < line.size() && !IsBlank(line[gap])) ++gap;
  const std::string_view seconds = line.substr(0, gap);
  const std::string_view key_text = Trim(line.substr(gap));
  const auto time = ParseSeconds(seconds);
  if (!time) fail("\"" + std::string(seconds) + "\" is not a time in seconds");
  if (key_text.empty()) fail("a key is missing after the time");
  std::optional<platform::KeyCode> key;
  // One printable ASCII character goes to the character lookup; longer text is looked up as a
  // name, so "7" and "F7" take different branches.
  if (key_text.size() == 1 && key_text[0] > 0x20 && key_text[0] < 0x7F) {
    key = KeyForCharacter(key_text[0]);
  } else {
    key = KeyByName(key_text);
  }
  if (!key) fail("\"" + std::string(key_text) + "\" is not a key");
  return ScriptedKey{*time, *key};
}

}  // namespace

std::vector<ScriptedKey> ParseKeyScript(std::string_view text) {
  std::vector<ScriptedKey> keys;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    // The last line may lack a newline; text then becomes empty and the loop ends.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Counted before the skip below, so that errors give the line's true place in the script.
    ++number;
    if (line.empty() || line.front() == '#') continue;
    keys.push_back(ParseLine(line, number));
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [](const ScriptedKey& a, const ScriptedKey& b) { return a.time < b.time; });
  return keys;
}

std::vector<ScriptedKey> ReadKeyScript(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw KeyScriptError("key script " + path + ": cannot be read");
  std::ostringstream text;
  text << file.rdbuf();
  try {
    return ParseKeyScript(text.str());
  } catch (const KeyScriptError& error) {
    throw KeyScriptError("key script " + path + ", " + error.what());
  }
}

}  // namespace host
