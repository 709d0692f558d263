/*
 * Checks the way from script text to timed key presses: decimal seconds become nanoseconds, key
 * names and characters become pairs of ASCII and scan code, and a script joins both into a list in
 * time order. Most tests run a table through one function, with std::nullopt or an error message
 * as the expected result for refused input. ParseKeyScript takes text in memory and ReadKeyScript
 * a path, which its messages then name. Both report bad input as KeyScriptError.
 */
#include "host/headless/key_script.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/core/bios_keys.h"
#include "host/core/machine_seconds.h"
#include "support/temp_folder.h"

namespace host {
namespace {

using platform::KeyCode;
using platform::Nanoseconds;

// Digits are needed on both sides of a point, and signs, exponents and spaces are refused. The
// largest time taken is 1000000000 s, which is 10^18 ns and still fits a signed 64-bit integer.
TEST(MachineSecondsTest, ParsesDecimalSecondsExactly) {
  const struct {
    const char* text;
    std::optional<Nanoseconds> time;
  } cases[] = {
      {"0", 0},
      {"12", 12'000'000'000},
      {"0.5", 500'000'000},
      {"3.000250", 3'000'250'000},
      {"1.0000000019", 1'000'000'001},  // past the nanosecond: dropped
      {"1000000000", 1'000'000'000'000'000'000},
      {"1000000001", std::nullopt},
      {"", std::nullopt},
      {".5", std::nullopt},
      {"5.", std::nullopt},
      {"-1", std::nullopt},
      {"1e3", std::nullopt},
      {"1.2.3", std::nullopt},
      {" 1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseSeconds(c.text), c.time) << c.text;
}

// With a colon, the seconds need two digits and stay below 60, and only they may have a fraction:
// 12:03.004 is 12 x 60 + 3.004 = 723.004 s. Without one, 75.5 may pass 60.
TEST(MachineSecondsTest, PlayingTimesInSecondsOrMinutesAndSeconds) {
  const struct {
    const char* text;
    std::optional<platform::Nanoseconds> time;
  } cases[] = {
      {"75.5", 75'500'000'000},       {"1:15.5", 75'500'000'000}, {"0:00", 0},
      {"12:03.004", 723'004'000'000}, {"1:5", std::nullopt},      {"1:60", std::nullopt},
      {":05", std::nullopt},          {"1:05:", std::nullopt},    {"1.5:00", std::nullopt},
      {"1:05x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParsePlayingTime(c.text), c.time) << c.text;
}

// Nanoseconds below the sixth decimal are cut off: 123'456'789'999 would give 123.456790 if it
// were rounded to the nearest.
TEST(MachineSecondsTest, FormatsSixDecimalsRoundedDown) {
  EXPECT_EQ(FormatSeconds(0), "0.000000");
  EXPECT_EQ(FormatSeconds(1'500'000'999), "1.500000");
  EXPECT_EQ(FormatSeconds(123'456'789'999), "123.456789");
}

// Each code is the ASCII value, then the scan code. Keys that type no character have ASCII 0, so
// only the scan code tells them apart. Case does not matter, as "pgdn" shows.
TEST(BiosKeysTest, NamedKeysGiveTheirBiosCodes) {
  const struct {
    const char* name;
    KeyCode key;
  } cases[] = {
      {"Enter", {0x0D, 0x1C}}, {"Esc", {0x1B, 0x01}},       {"Up", {0x00, 0x48}},
      {"Down", {0x00, 0x50}},  {"Left", {0x00, 0x4B}},      {"Right", {0x00, 0x4D}},
      {"PgUp", {0x00, 0x49}},  {"PgDn", {0x00, 0x51}},      {"Home", {0x00, 0x47}},
      {"End", {0x00, 0x4F}},   {"Ins", {0x00, 0x52}},       {"Del", {0x00, 0x53}},
      {"Tab", {0x09, 0x0F}},   {"Backspace", {0x08, 0x0E}}, {"Space", {0x20, 0x39}},
      {"F1", {0x00, 0x3B}},    {"F10", {0x00, 0x44}},       {"pgdn", {0x00, 0x51}},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyByName(c.name), c.key) << c.name;
  // The whole name has to match, so "Enter2" is not taken for Enter.
  for (const char* bad : {"F11", "F0", "Enter2", "", "Ctrl"}) EXPECT_FALSE(KeyByName(bad)) << bad;
}

// Characters on one key share its scan code and differ in ASCII: '1' and '!' both have 0x02.
// Terminal bytes map to keys too: CR and LF to Enter, 0x7F to Backspace.
TEST(BiosKeysTest, CharactersGiveTheKeyThatTypesThem) {
  const struct {
    char c;
    KeyCode key;
  } cases[] = {
      {'a', {'a', 0x1E}},   {'A', {'A', 0x1E}},     {'q', {'q', 0x10}},     {'m', {'m', 0x32}},
      {'Z', {'Z', 0x2C}},   {'1', {'1', 0x02}},     {'0', {'0', 0x0B}},     {'!', {'!', 0x02}},
      {' ', {' ', 0x39}},   {'~', {'~', 0x29}},     {'?', {'?', 0x35}},     {'\r', {0x0D, 0x1C}},
      {'\n', {0x0D, 0x1C}}, {'\x1b', {0x1B, 0x01}}, {'\x7f', {0x08, 0x0E}}, {'\x03', {0x03, 0x2E}},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyForCharacter(c.c), c.key) << int{c.c};
  EXPECT_FALSE(KeyForCharacter('\0'));
  // Where char is signed this is -128, so the lookup must also cope with values below zero.
  EXPECT_FALSE(KeyForCharacter('\x80'));
}

// A '#' starts a comment only as the first thing on a line; after a time it is the key itself.
// Blank lines are skipped, a CR at the end is dropped, and the last line needs no line break.
TEST(KeyScriptTest, ParsesKeysInTimeOrder) {
  const auto keys = ParseKeyScript(
      "# start the menu\n"
      "1.5 Enter\n"
      "\n"
      "   \t\n"
      "0.25\tx\r\n"
      "  # indented comment\n"
      "2 #\n"
      "2   Down  \n"
      "0.25 F3");
  // Keys with equal times keep their script order: x stays before F3 at 0.25 s although the Enter
  // for 1.5 s was written before both.
  const std::vector<ScriptedKey> expected = {
      {250'000'000, {'x', 0x2D}},   {250'000'000, {0x00, 0x3D}},   {1'500'000'000, {0x0D, 0x1C}},
      {2'000'000'000, {'#', 0x04}}, {2'000'000'000, {0x00, 0x50}},
  };
  EXPECT_EQ(keys, expected);
}

TEST(KeyScriptTest, BadLinesNameTheirNumber) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"1 Enter\nEnter\n", "line 2: \"Enter\" is not a time in seconds"},
      {"1.5\n", "line 1: a key is missing after the time"},
      {"\n\n1 Return\n", "line 3: \"Return\" is not a key"},
      {"1 ab\n", "line 1: \"ab\" is not a key"},
      {"-1 a\n", "line 1: \"-1\" is not a time in seconds"},
      {"1 \xC3\xA9\n", "line 1: \"\xC3\xA9\" is not a key"},
      {"1,5 a\n", "line 1: \"1,5\" is not a time in seconds"},
  };
  for (const auto& c : cases) {
    try {
      ParseKeyScript(c.script);
      ADD_FAILURE() << "accepted: " << c.script;
    } catch (const KeyScriptError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(KeyScriptTest, UnreadableFileIsAnError) {
  EXPECT_THROW(ReadKeyScript("/nonexistent/keys.txt"), KeyScriptError);
}

// Turns the outcome into text, so that one table can hold refused and accepted scripts alike.
// Exceptions of other types pass through and fail the test.
std::string ErrorOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const KeyScriptError& error) {
    return error.what();
  }
  return "accepted";
}

// A line may be as long as the limit, a CR before its line break not counted; an error quotes a
// short excerpt, its control characters shown as '?'.
TEST(KeyScriptTest, LongLinesAreRefusedAndErrorsQuoteAnExcerpt) {
  // One short of the limit of 1024: a further '#' just fits, and two make 1025. The row with two
  // has no line break at its end, so an unfinished last line is measured as well.
  const std::string comment(1023, '#');
  const struct {
    std::string script;
    const char* message;
  } cases[] = {
      {comment + "#\n1 a\n", "accepted"},
      {comment + "#\r\n1 a\n", "accepted"},
      {"1 a\n" + comment + "##", "line 2: longer than 1024 characters"},
      {"1 " + std::string(200, 'x') + "\n", "line 1: \"xxxxxxxxxxxxxxxxxxxxxxxx...\" is not a key"},
      {std::string(30, '9') + " a\n",
       "line 1: \"999999999999999999999999...\" is not a time in seconds"},
      {"1 \x1b[2J\x07\n", "line 1: \"?[2J?\" is not a key"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf([&] { ParseKeyScript(c.script); }), c.message) << c.script.substr(0, 40);
  }
}

// The file is read no further than its bounds: an endless device stops at its first long line,
// an endless stream of good lines at the size.
TEST(KeyScriptTest, ReadingStopsAtTheBounds) {
  const test_support::TempFolder folder;
  // At most 64 bytes in the file and 16 characters in a line.
  const KeyScriptLimits small{64, 16};
  auto path = [&](const char* name, const std::string& text) {
    folder.WriteFile(name, text);
    return (folder.path() / name).string();
  };
  const std::string fits = path("fits.txt", std::string(16, '#') + "\r\n" + "1 a\n");
  EXPECT_EQ(ReadKeyScript(fits, small).size(), 1u);
  std::string keys;
  // Lines of three characters stay within the line limit, so only the size can stop this file.
  for (int i = 0; i < 17; ++i) keys += "1 a\n";  // 68 bytes
  const std::string big = path("big.txt", keys);
  EXPECT_EQ(ErrorOf([&] { ReadKeyScript(big, small); }),
            "key script " + big + ": longer than 64 bytes, more than a key script holds");
  // 8 + 17 = 25 bytes are within the size, so here only the line limit can act.
  const std::string wide = path("wide.txt", "1 a\n2 b\n" + std::string(17, '#'));
  EXPECT_EQ(ErrorOf([&] { ReadKeyScript(wide, small); }),
            "key script " + wide + ", line 3: longer than 16 characters");
  // The device gives neither a line break nor an end, so this returns only because the line limit
  // is applied while reading.
  EXPECT_EQ(ErrorOf([] { ReadKeyScript("/dev/zero"); }),
            "key script /dev/zero, line 1: longer than 1024 characters");
}

}  // namespace
}  // namespace host
