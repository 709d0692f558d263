#include "platform/dos_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(DosNames, HostNamesBecomeCapitalsOrUniqueAliases) {
  struct Case {
    std::vector<std::string> earlier;  // host names listed before, in order
    const char* host;
    const char* dos;
  };
  const Case cases[] = {
      {{}, "crystals.669", "CRYSTALS.669"},
      {{}, "README", "README"},
      {{}, "remix-1.2.669", "REMIX-~1.669"},   // two points
      {{}, "sonic_boom.669", "SONIC_~1.669"},  // base longer than 8
      {{}, "song.mod.669", "SONGMO~1.669"},
      {{}, "a b.669", "AB~1.669"},      // a blank
      {{"A.669"}, "a.669", "A~1.669"},  // clash with an earlier entry
      {{"A.669", "a.669"}, "a.669", "A~2.669"},
      {{}, "x.jpeg", "X~1.JPE"},
      {{}, "+++", "_~1"},
      // UTF-8 in code page 437, in DOS capitals.
      {{}, "M\u00FCller.669", "M\x9ALLER.669"},
      {{}, "caf\u00E9.669", "CAF\x90.669"},
      {{},
       "ma\u00F1ana.669",
       "MA\xA5"
       "ANA.669"},
      {{}, "\u00E5ngstr\u00F6m.669", "\x8FNGSTR\x99M.669"},
      {{}, "na\u00EFve.669", "NAIVE.669"},  // no capital of its own: the plain letter
      {{}, "r\u00E9sum\u00E9 tr\u00E8s long.669", "R\x90SUM\x90~1.669"},
      // A character without a glyph in the code page: an ASCII alias.
      {{}, "Bj\u00F6rk \u2603.669", "BJRK~1.669"},
      {{}, "\u65E5\u672C.669", "_~1.669"},
      // Bytes that are not UTF-8 stand for themselves.
      {{}, "\xE9t\xE9.bmp", "\xE9T\xE9.BMP"},
      {{}, "\xC0\xAF.669", "\xC0\xAF.669"},  // an overlong encoding of '/'
      {{}, "\xC3.669", "\xC3.669"},          // cut short
  };
  for (const Case& c : cases) {
    DirectoryNames names;
    for (const std::string& earlier : c.earlier) names.Add(earlier);
    EXPECT_EQ(names.Add(c.host), c.dos) << c.host;
  }
}

// Aliases of names sharing their first characters count on where the last search of their stem
// ended, also past a name that took one of them and past a stem's neighbour that shares five
// characters once the tails grow to three.
TEST(DosNames, AliasesOfSimilarNamesAreEachTheFirstFree) {
  DirectoryNames names;
  EXPECT_EQ(names.Add("SONGNA~2.669"), "SONGNA~2.669");
  std::vector<std::string> given;
  given.reserve(22);
  for (int i = 0; i < 12; ++i) given.push_back(names.Add("songname " + std::to_string(i) + ".669"));
  for (int i = 0; i < 10; ++i) given.push_back(names.Add("songnb " + std::to_string(i) + ".669"));
  const std::vector<std::string> expected = {
      "SONGNA~1.669", "SONGNA~3.669", "SONGNA~4.669", "SONGNA~5.669", "SONGNA~6.669",
      "SONGNA~7.669", "SONGNA~8.669", "SONGNA~9.669", "SONGN~10.669", "SONGN~11.669",
      "SONGN~12.669", "SONGN~13.669", "SONGNB~1.669", "SONGNB~2.669", "SONGNB~3.669",
      "SONGNB~4.669", "SONGNB~5.669", "SONGNB~6.669", "SONGNB~7.669", "SONGNB~8.669",
      "SONGNB~9.669", "SONGN~14.669"};
  EXPECT_EQ(given, expected);
}

TEST(DosNames, NormaliseAcceptsOnly83Names) {
  EXPECT_EQ(NormaliseDosName("songs"), "SONGS");
  EXPECT_EQ(NormaliseDosName("a.669"), "A.669");
  EXPECT_EQ(NormaliseDosName("readme."), "README");
  EXPECT_EQ(NormaliseDosName(".."), "..");
  EXPECT_EQ(NormaliseDosName("toolongname"), "");
  EXPECT_EQ(NormaliseDosName("a.b.c"), "");
  EXPECT_EQ(NormaliseDosName("a*"), "");
  EXPECT_EQ(NormaliseDosName(""), "");
}

TEST(DosNames, WildcardTemplatesMatchAsDosDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.*", "CRYSTALS.669", true},
      {"*.*", "README", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*.669", "A.669", true},
      {"*.669", "A.66", false},
      {"*.669", "README", false},
      {"*.BMP", "SCOPE.BMP", true},
      {"*.bmp", "SCOPE.BMP", true},
      {"S?OPE.*", "SCOPE.BMP", true},
      {"*", "README", true},
      {"*", "A.669", false},
      {"A*.669", "ABC.669", true},
      {"A*.669", "BA.669", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesTemplate(c.name, PatternTemplate(c.pattern)), c.match)
        << c.pattern << " vs " << c.name;
  }
}

}  // namespace
}  // namespace platform
