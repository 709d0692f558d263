// The keys the host takes for itself in a live run: they work the player around the machine
// (pause, seek, mute and solo, the play list, the end) and never reach the program. Every front-end
// turns its input into BIOS keys first (bios_keys.h); this one table then decides for the terminal,
// the window and the web page alike. A host key is one printable character (a letter in either
// case); solo is `s` followed by the channel's digit. Space, the pause, is the program's own key
// while no song plays (the session decides).
//
// A new host key is a row of kHostKeys, a command the session carries out, and a line of
// HostKeyHelp (which --help prints and the man page repeats).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/keyboard.h"

namespace host {

enum class HostCommand : uint8_t {
  kPlayPause,   // pause, or play on from where it stopped
  kSeek,        // by `value` seconds, back when negative
  kToggleMute,  // channel `value` (1..8) muted or heard again
  kHearAll,     // every channel heard
  kSolo,        // only channel `value` heard; again: every channel
  kSoloNext,    // the next key, a channel's digit, is a solo
  kNext,        // the play list's next song
  kPrevious,    // and the one before
  kQuit,        // the end of the player, through its own shutdown
};

struct HostAction {
  HostCommand command;
  int value = 0;
  bool operator==(const HostAction&) const = default;
};

struct HostKey {
  char character;  // lower case for a letter
  HostAction action;
};

inline constexpr std::array<HostKey, 18> kHostKeys = {{
    {' ', {HostCommand::kPlayPause}},
    {',', {HostCommand::kSeek, -10}},
    {'.', {HostCommand::kSeek, 10}},
    {'<', {HostCommand::kSeek, -60}},
    {'>', {HostCommand::kSeek, 60}},
    {'1', {HostCommand::kToggleMute, 1}},
    {'2', {HostCommand::kToggleMute, 2}},
    {'3', {HostCommand::kToggleMute, 3}},
    {'4', {HostCommand::kToggleMute, 4}},
    {'5', {HostCommand::kToggleMute, 5}},
    {'6', {HostCommand::kToggleMute, 6}},
    {'7', {HostCommand::kToggleMute, 7}},
    {'8', {HostCommand::kToggleMute, 8}},
    {'0', {HostCommand::kHearAll}},
    {'s', {HostCommand::kSoloNext}},
    {'n', {HostCommand::kNext}},
    {'p', {HostCommand::kPrevious}},
    {'q', {HostCommand::kQuit}},
}};

// A line of the host keys' help: the keys, then what they do.
struct HostKeyHelpLine {
  std::string_view keys;
  std::string_view does;
};

inline constexpr std::array<HostKeyHelpLine, 9> kHostKeyHelp = {{
    {"Space", "pause; again: play on from where it stopped (before a song: the player's key)"},
    {", .", "back, forward 10 seconds in the song"},
    {"< >", "back, forward 1 minute"},
    {"1 to 8", "mute that channel; again: hear it"},
    {"s 1 to s 8", "solo that channel (only it is heard); again: hear all"},
    {"0", "hear every channel"},
    {"n", "the next song of the list"},
    {"p", "the song before (on the first, that one again)"},
    {"q", "leave through the player's own shutdown, as EXIT does"},
}};

// Reads the user's keys one by one, keeping a solo's first key for its digit.
class HostKeyReader {
 public:
  // What the host does for `key`; nothing when the key is the program's.
  std::optional<HostAction> Read(platform::KeyCode key);
  // A solo waits for its channel's digit.
  bool solo_pending() const { return solo_pending_; }

 private:
  bool solo_pending_ = false;
};

}  // namespace host
