#include "host/core/shown_name.h"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

TEST(ShownName, EscapesWhatATerminalWouldTakeAsControl) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"song.669", "song.669"},
      {"Ünïcödé 曲 🎵.669", "Ünïcödé 曲 🎵.669"},
      {"\x1b]2;pwned\a", "\\x1b]2;pwned\\x07"},  // retitles a terminal
      {"\x1b[2J", "\\x1b[2J"},                   // clears it
      {"a\nzunda: rendered", "a\\x0azunda: rendered"},
      {"tab\there\x7f", "tab\\x09here\\x7f"},
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},  // U+009B, the C1 control sequence introducer
      {"\x9b"
       "2J",
       "\\x9b2J"},                                   // the same as a lone byte
      {"\xc3", "\\xc3"},                             // cut short
      {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"\xc2\xa0", "\xc2\xa0"},                      // U+00A0, the first past the C1 controls
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownName(c.name), c.shown) << c.shown;
    EXPECT_EQ(ShownName(std::filesystem::path(c.name)), c.shown);
  }
}

TEST(ShownName, AMessageKeepsItsLineBreaks) {
  EXPECT_EQ(ShownMessage("one\ntwo \x1b[2J\n"), "one\ntwo \\x1b[2J\n");
}

}  // namespace
}  // namespace host
