// Each live front-end's keys, from its own input to what comes of it: the key string the program
// reads (its KeyString: the character, or 00h and the scan code), a host command, or a stop
// request. The program's keys are written out as the bytes the program compares, so that a
// front-end that swaps two keys fails here.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/controls/host_keys.h"
#include "host/terminal/terminal_keys.h"
#include "host/window/window_keys.h"
#include "web/web_keys.h"

// Has to stand before curses.h, which looks at it while being included to decide whether to
// declare its wide-character functions.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace host {
namespace {

using namespace std::string_literals;

// What a key comes to: the program's key string, or a host command ("host" + command, value).
struct Outcome {
  // Also holds a text such as "(0 keys)" when an input gave no key or several. Key strings are one
  // or two bytes long, so the two cannot be confused, and a failure shows the count.
  std::string program_key;
  std::optional<HostAction> host;
  bool stop = false;
  // Compares the three fields together, so a key that reaches the program and also asks for a stop
  // does not pass as either.
  bool operator==(const Outcome&) const = default;
};

Outcome Program(std::string key_string) {
  return Outcome{std::move(key_string), std::nullopt};
}
// The value stays 0 for commands that need none, such as kPlayPause; kSeek and kToggleMute carry
// theirs in it.
Outcome Host(HostCommand command, int value = 0) {
  return Outcome{{}, HostAction{command, value}};
}
const Outcome kStop{{}, std::nullopt, true};

// A character of zero marks an extended key. Up, with scan code 48h, gives the two bytes 00 48,
// while 'a' gives the one byte 61 and its scan code is dropped. The braces build the string from a
// list of characters, so the zero byte is kept.
std::string KeyString(platform::KeyCode key) {
  return key.ascii != 0 ? std::string(1, static_cast<char>(key.ascii))
                        : std::string{'\0', static_cast<char>(key.scan)};
}

// A stop outranks whatever keys came with it. After that exactly one key is expected, and the
// host's reader sees it before the program does. The reader is new for each call, so no solo is
// pending and a digit reads as a mute.
Outcome OutcomeOf(const std::vector<platform::KeyCode>& keys, bool stop) {
  if (stop) return kStop;
  if (keys.size() != 1) return Outcome{"(" + std::to_string(keys.size()) + " keys)", std::nullopt};
  HostKeyReader reader;
  if (const auto action = reader.Read(keys[0])) return Outcome{{}, action};
  return Program(KeyString(keys[0]));
}

// The terminal and the web page give at most one key for an input, the window a list. This turns
// the first form into the second, so that both are judged by the same rules.
Outcome OutcomeOf(const std::optional<platform::KeyCode>& key, bool stop) {
  return OutcomeOf(key ? std::vector{*key} : std::vector<platform::KeyCode>{}, stop);
}

// The host keys as typed characters, each with its command: every front-end's table has them.
const std::vector<std::pair<char, Outcome>> kHostCharacters = {
    {' ', Host(HostCommand::kPlayPause)},     {',', Host(HostCommand::kSeek, -10)},
    {'.', Host(HostCommand::kSeek, 10)},      {'<', Host(HostCommand::kSeek, -60)},
    {'>', Host(HostCommand::kSeek, 60)},      {'1', Host(HostCommand::kToggleMute, 1)},
    {'2', Host(HostCommand::kToggleMute, 2)}, {'3', Host(HostCommand::kToggleMute, 3)},
    {'4', Host(HostCommand::kToggleMute, 4)}, {'5', Host(HostCommand::kToggleMute, 5)},
    {'6', Host(HostCommand::kToggleMute, 6)}, {'7', Host(HostCommand::kToggleMute, 7)},
    {'8', Host(HostCommand::kToggleMute, 8)}, {'0', Host(HostCommand::kHearAll)},
    {'s', Host(HostCommand::kSoloNext)},      {'S', Host(HostCommand::kSoloNext)},
    {'n', Host(HostCommand::kNext)},          {'N', Host(HostCommand::kNext)},
    {'p', Host(HostCommand::kPrevious)},      {'q', Host(HostCommand::kQuit)},
    {'Q', Host(HostCommand::kQuit)},
};

// The three front-end tests draw their host keys from kHostCharacters, so a key added to kHostKeys
// without a row there would go untested. This test fails until it has one.
TEST(HostKeysTest, TheTablesHereHoldEveryHostKey) {
  for (const HostKey& key : kHostKeys) {
    EXPECT_TRUE(std::any_of(kHostCharacters.begin(), kHostCharacters.end(),
                            [&](const auto& row) { return row.first == key.character; }))
        << "no row for the host key '" << key.character << "'";
  }
}

// One reader takes a whole row, so what an s leaves pending carries over to the next key. In "sx3"
// the x ends the solo and the 3 is a mute again; in "s0" the 0 ends it and still does its own
// work; in "ss2" the second s starts afresh. 9 is no channel, so "s9" comes to nothing.
TEST(HostKeysTest, SoloTakesTheNextDigitAndAnyOtherKeyEndsIt) {
  struct Case {
    std::string typed;
    std::vector<std::optional<HostAction>> actions;
  };
  const HostAction solo_next{HostCommand::kSoloNext};
  for (const Case& c : std::vector<Case>{
           {"s3", {solo_next, HostAction{HostCommand::kSolo, 3}}},
           {"S8", {solo_next, HostAction{HostCommand::kSolo, 8}}},
           {"s9", {solo_next, std::nullopt}},
           {"sx3", {solo_next, std::nullopt, HostAction{HostCommand::kToggleMute, 3}}},
           {"s0", {solo_next, HostAction{HostCommand::kHearAll}}},
           {"ss2", {solo_next, solo_next, HostAction{HostCommand::kSolo, 2}}},
       }) {
    SCOPED_TRACE(c.typed);
    HostKeyReader reader;
    std::vector<std::optional<HostAction>> actions;
    for (const char character : c.typed) {
      actions.push_back(reader.Read(platform::KeyCode{static_cast<uint8_t>(character), 0}));
    }
    EXPECT_EQ(actions, c.actions);
  }
  // An extended key (an arrow) ends a solo too, and goes to the program.
  HostKeyReader reader;
  // The solo has to be pending before the arrow arrives, or the last check would prove nothing.
  reader.Read(platform::KeyCode{'s', 0x1F});
  EXPECT_EQ(reader.Read(platform::KeyCode{0x00, 0x48}), std::nullopt);
  EXPECT_FALSE(reader.solo_pending());
}

// The flag tells how to read the code: as a curses KEY_ constant or as a character. The same
// number can be either, so the code alone would not do.
struct TerminalCase {
  bool function_key;
  wint_t code;
  Outcome outcome;
};

// The s after a literal keeps its zero byte: "\0\x48"s is two characters long, where the plain
// literal would make an empty string. Enter may come as a key code, a carriage return or a line
// feed, and each must reach the program as a carriage return.
TEST(FrontendKeysTest, Terminal) {
  std::vector<TerminalCase> cases = {
      {true, KEY_UP, Program("\0\x48"s)},
      {true, KEY_DOWN, Program("\0\x50"s)},
      {true, KEY_LEFT, Program("\0\x4B"s)},
      {true, KEY_RIGHT, Program("\0\x4D"s)},
      {true, KEY_PPAGE, Program("\0\x49"s)},
      {true, KEY_NPAGE, Program("\0\x51"s)},
      {true, KEY_HOME, Program("\0\x47"s)},
      {true, KEY_END, Program("\0\x4F"s)},
      {true, KEY_F(1), Program("\0\x3B"s)},
      {true, KEY_F(10), Program("\0\x44"s)},
      {true, KEY_ENTER, Program("\r")},
      {false, '\r', Program("\r")},
      {false, '\n', Program("\r")},
      {false, 0x1B, Program("\x1B")},
      {false, 'a', Program("a")},
      {false, 'Z', Program("Z")},
      {false, 0x03, kStop},
  };
  for (const auto& [character, outcome] : kHostCharacters) {
    cases.push_back({false, static_cast<wint_t>(character), outcome});
  }
  for (const TerminalCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.function_key ? "key code " : "character ") << c.code);
    const TerminalKey key = KeyForTerminal(c.function_key, c.code);
    EXPECT_EQ(OutcomeOf(key.key, key.stop), c.outcome);
  }
}

// Fills in just the scan code and the modifiers. The key's symbol stays zero, so a mapping that
// relied on it would fail these cases.
SDL_Event KeyDown(SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = scancode;
  event.key.keysym.mod = mod;
  return event;
}

// The event starts zeroed, so the text ends after its one character.
SDL_Event Text(char character) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  event.text.text[0] = character;
  return event;
}

// Characters arrive as text events, but Ctrl with a letter arrives as a key press and is turned
// into a control character here: Ctrl+B is the second letter, 02h. Either Ctrl key counts, as the
// left and right cases show.
TEST(FrontendKeysTest, Window) {
  std::vector<std::pair<SDL_Event, Outcome>> cases = {
      {KeyDown(SDL_SCANCODE_UP), Program("\0\x48"s)},
      {KeyDown(SDL_SCANCODE_DOWN), Program("\0\x50"s)},
      {KeyDown(SDL_SCANCODE_LEFT), Program("\0\x4B"s)},
      {KeyDown(SDL_SCANCODE_RIGHT), Program("\0\x4D"s)},
      {KeyDown(SDL_SCANCODE_PAGEUP), Program("\0\x49"s)},
      {KeyDown(SDL_SCANCODE_PAGEDOWN), Program("\0\x51"s)},
      {KeyDown(SDL_SCANCODE_HOME), Program("\0\x47"s)},
      {KeyDown(SDL_SCANCODE_F1), Program("\0\x3B"s)},
      {KeyDown(SDL_SCANCODE_RETURN), Program("\r")},
      {KeyDown(SDL_SCANCODE_KP_ENTER), Program("\r")},
      {KeyDown(SDL_SCANCODE_ESCAPE), Program("\x1B")},
      {Text('a'), Program("a")},
      {KeyDown(SDL_SCANCODE_C, KMOD_LCTRL), kStop},
      {KeyDown(SDL_SCANCODE_PAUSE, KMOD_RCTRL), kStop},
      {KeyDown(SDL_SCANCODE_B, KMOD_LCTRL), Program("\x02")},
      // Printable keys come as text, not as key presses.
      {KeyDown(SDL_SCANCODE_SPACE), Outcome{"(0 keys)", std::nullopt}},
      {KeyDown(SDL_SCANCODE_1), Outcome{"(0 keys)", std::nullopt}},
  };
  for (const auto& [character, outcome] : kHostCharacters) {
    // Host keys are typed characters, so they come in as text. As a bare key press, the space bar
    // gives no key.
    cases.emplace_back(Text(character), outcome);
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    // Rows are told apart by their index, since an SDL_Event has no readable form to print.
    SCOPED_TRACE(testing::Message() << "case " << i);
    const WindowKeys keys = KeysForWindowEvent(cases[i].first);
    EXPECT_EQ(OutcomeOf(keys.keys, keys.stop), cases[i].second);
  }
}

// The page's keys as the browser names them (KeyboardEvent.key), with Ctrl up or down.
TEST(FrontendKeysTest, WebPage) {
  // A printable key's name is the character itself, so the space bar is " " and comes in through
  // kHostCharacters, while the word "Space" gives nothing. The accented letter is a single
  // character too, yet lies outside ASCII and gives nothing either.
  struct WebCase {
    std::string dom_key;
    bool ctrl;
    Outcome outcome;
  };
  std::vector<WebCase> cases = {
      {"ArrowUp", false, Program("\0\x48"s)},
      {"ArrowDown", false, Program("\0\x50"s)},
      {"ArrowLeft", false, Program("\0\x4B"s)},
      {"ArrowRight", false, Program("\0\x4D"s)},
      {"PageUp", false, Program("\0\x49"s)},
      {"PageDown", false, Program("\0\x51"s)},
      {"Home", false, Program("\0\x47"s)},
      {"End", false, Program("\0\x4F"s)},
      {"F1", false, Program("\0\x3B"s)},
      {"F10", false, Program("\0\x44"s)},
      {"Enter", false, Program("\r")},
      {"Escape", false, Program("\x1B")},
      {"a", false, Program("a")},
      {"Z", false, Program("Z")},
      {"c", true, kStop},
      {"Pause", true, kStop},
      {"b", true, Program("\x02")},
      // Keys the program does not take come to nothing.
      {"Shift", false, Outcome{"(0 keys)", std::nullopt}},
      {"Space", false, Outcome{"(0 keys)", std::nullopt}},
      {"\u00e9", false, Outcome{"(0 keys)", std::nullopt}},
  };
  for (const auto& [character, outcome] : kHostCharacters) {
    cases.push_back({std::string(1, character), false, outcome});
  }
  for (const WebCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.dom_key << (c.ctrl ? " with Ctrl" : ""));
    const web::WebKey key = web::KeyForDomKey(c.dom_key, c.ctrl);
    EXPECT_EQ(OutcomeOf(key.key, key.stop), c.outcome);
  }
}

}  // namespace
}  // namespace host
