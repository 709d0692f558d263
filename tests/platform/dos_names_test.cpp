#include "platform/dos_names.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DosNames, HostNamesBecomeCapitalsOrUniqueAliases) {
  struct Case {
    const char* host;
    std::set<std::string> taken;
    const char* dos;
  };
  const Case cases[] = {
      {"crystals.669", {}, "CRYSTALS.669"},
      {"README", {}, "README"},
      {"remix-1.2.669", {}, "REMIX-~1.669"},   // two points
      {"sonic_boom.669", {}, "SONIC_~1.669"},  // base longer than 8
      {"song.mod.669", {}, "SONGMO~1.669"},
      {"a b.669", {}, "AB~1.669"},      // a blank
      {"a.669", {"A.669"}, "A~1.669"},  // clash with an earlier entry
      {"a.669", {"A.669", "A~1.669"}, "A~2.669"},
      {"\xC3\xA9t\xC3\xA9.bmp", {}, "\xC3\xA9T\xC3\xA9.BMP"},  // bytes from 80h are DOS characters
      {"x.jpeg", {}, "X~1.JPE"},
      {"+++", {}, "_~1"},
  };
  for (const Case& c : cases) EXPECT_EQ(DosNameFor(c.host, c.taken), c.dos) << c.host;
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
