/*
 * Turns a script into timed keys in two stages: the reader takes the file in pieces and checks the
 * limits as it goes, then hands the whole text to the parser, which works line by line and sorts
 * the result. A fault in a line is thrown with its number, and the reader catches it to put the
 * file's name in front.
 */
#include "host/headless/key_script.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "host/core/bios_keys.h"
#include "host/core/machine_seconds.h"
#include "host/core/shown_name.h"

namespace host {

namespace {

bool IsBlank(char c) {
  // Counting CR as a blank lets files with CR LF line breaks parse like those with LF alone.
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// What an error quotes of a field: its first characters, control characters shown as '?'.
std::string Excerpt(std::string_view text) {
  constexpr size_t kShown = 24;
  std::string out;
  for (const char c : text.substr(0, kShown)) {
    const auto u = static_cast<unsigned char>(c);
    out.push_back(u < 0x20 || u == 0x7F ? '?' : c);
  }
  if (text.size() > kShown) out += "...";
  return "\"" + out + "\"";
}

[[noreturn]] void Fail(size_t number, const std::string& what) {
  throw KeyScriptError("line " + std::to_string(number) + ": " + what);
}

[[noreturn]] void FailLongLine(size_t number, const KeyScriptLimits& limits) {
  Fail(number, "longer than " + std::to_string(limits.line) + " characters");
}

ScriptedKey ParseLine(std::string_view line, size_t number) {
  // The caller passes a trimmed, non-empty line, so the time starts at once: "1.5 a" gives a gap
  // of 3, the time "1.5" and the key "a".
  size_t gap = 0;
  while (gap < line.size() && !IsBlank(line[gap])) ++gap;
  const std::string_view seconds = line.substr(0, gap);
  const std::string_view key_text = Trim(line.substr(gap));
  const auto time = ParseSeconds(seconds);
  if (!time) Fail(number, Excerpt(seconds) + " is not a time in seconds");
  if (key_text.empty()) Fail(number, "a key is missing after the time");
  std::optional<platform::KeyCode> key;
  // Trimming has removed any space, so the space key cannot be given as a character here. A '#'
  // can, as in "2 #", because only a leading one makes a comment.
  if (key_text.size() == 1 && key_text[0] > 0x20 && key_text[0] < 0x7F) {
    key = KeyForCharacter(key_text[0]);
  } else {
    key = KeyByName(key_text);
  }
  if (!key) Fail(number, Excerpt(key_text) + " is not a key");
  return ScriptedKey{*time, *key};
}

}  // namespace

std::vector<ScriptedKey> ParseKeyScript(std::string_view text, const KeyScriptLimits& limits) {
  std::vector<ScriptedKey> keys;
  size_t number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    // A last line without a line break is still parsed, and a final line break does not count as
    // one more line.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++number;
    // The CR of a line break is not counted: at a limit of 1024, a line of 1025 bytes ending in CR
    // passes.
    if (raw.size() - (raw.ends_with('\r') ? 1 : 0) > limits.line) FailLongLine(number, limits);
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    keys.push_back(ParseLine(line, number));
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [](const ScriptedKey& a, const ScriptedKey& b) { return a.time < b.time; });
  return keys;
}

std::vector<ScriptedKey> ReadKeyScript(const std::string& path, const KeyScriptLimits& limits) {
  const std::string name = "key script " + ShownName(path);
  std::ifstream file(path, std::ios::binary);
  if (!file) throw KeyScriptError(name + ": cannot be read");
  std::string text;
  try {
    // Read in pieces, stopping as soon as a line or the whole is too long.
    size_t line_start = 0, line = 1;
    char piece[4096];
    // A short last read fails but still delivers bytes, hence the test of gcount. The text may
    // pass the limit by up to one piece before the loop stops.
    while (text.size() <= limits.bytes && (file.read(piece, sizeof piece) || file.gcount() > 0)) {
      text.append(piece, static_cast<size_t>(file.gcount()));
      // Moves past each complete line, so that line_start and line describe the one still being
      // read, even when it spans pieces.
      for (size_t nl; (nl = text.find('\n', line_start)) != std::string::npos; ++line) {
        line_start = nl + 1;
      }
      // The line read so far may still end in a CR before its line break.
      if (text.size() - line_start > limits.line + 1) FailLongLine(line, limits);
    }
    if (text.size() <= limits.bytes && !file.bad()) return ParseKeyScript(text, limits);
  } catch (const KeyScriptError& error) {
    throw KeyScriptError(name + ", " + error.what());
  }
  throw KeyScriptError(name + (file.bad() ? ": cannot be read"
                                          : ": longer than " + std::to_string(limits.bytes) +
                                                " bytes, more than a key script holds"));
}

}  // namespace host
