/*
 * Checks how play lists in M3U and PLS form become songs to play and refusals to show. Parsing is
 * tried first on text in memory, with a table of cases that give for each list the expected
 * entries and a part of each refusal. Real files in a temporary folder then go through the reader,
 * which adds failures of its own, such as a folder or a file that is not there. Entries are
 * flattened to strings before they are compared, so a failed match concerns plain text.
 */
#include "host/menus/play_list_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace host {
namespace {

using namespace std::string_literals;
using testing::ElementsAreArray;
using testing::HasSubstr;

// The source is the list's name and the line that named the song, as in "lists/x.m3u:3", so blank
// lines and comments count towards it.
struct Expected {
  std::string path;
  std::string title;
  std::string source;
};

std::vector<Expected> Seen(const PlayListContents& contents) {
  std::vector<Expected> seen;
  for (const PlayListEntry& e : contents.entries) {
    seen.push_back({e.path.string(), e.title, e.source});
  }
  return seen;
}

// Pointwise hands over a pair, the entry seen first and the expected one second, and itself fails
// when the two lists differ in length.
MATCHER(SameEntry, "") {
  const auto& [seen, expected] = arg;
  return seen.path == expected.path && seen.title == expected.title &&
         seen.source == expected.source;
}

TEST(PlayListFileTest, EntriesTitlesAndRefusalsOfEachFormat) {
  const struct {
    const char* what;
    PlayListFormat format;
    // A std::string, since one case holds a zero byte: its literal needs the s suffix, or the text
    // would end at "zero".
    std::string text;
    std::vector<Expected> entries;
    std::vector<std::string> refusals;  // a part of each line, in order
  } cases[] = {
      {"plain m3u: relative and absolute paths, blank lines",
       PlayListFormat::kM3u,
       "a.669\n\n  sub/b.669  \n/abs/c.669\n",
       {{"lists/a.669", "", "lists/x.m3u:1"},
        {"lists/sub/b.669", "", "lists/x.m3u:3"},
        {"/abs/c.669", "", "lists/x.m3u:4"}},
       {}},
      {"extended m3u8: a byte-order mark, CR LF, titles for the next entry only, comments",
       PlayListFormat::kM3u,
       "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:123,Artist - Song, part 2\r\na.669\r\n# a comment\r\n"
       "b.669\r\n#EXTINF:-1 group=\"x,y\",Quoted\r\n#EXTGRP:z\r\nc.669\r\n",
       {{"lists/a.669", "Artist - Song, part 2", "lists/x.m3u:3"},
        {"lists/b.669", "", "lists/x.m3u:5"},
        {"lists/c.669", "Quoted", "lists/x.m3u:8"}},
       {}},
      {"URLs, drive paths and zero bytes refused; file URLs read",
       PlayListFormat::kM3u,
       "http://example.com/a.669\nfile:///music/my%20song.669\nfile://other/b.669\n"
       "D:\\SONGS\\C.669\nweird:name.669\nzero\0byte.669\nfile:///x%00y.669\n"
       "ftp://host/\x1b[31m.669\n"s,
       {{"/music/my song.669", "", "lists/x.m3u:2"}, {"lists/weird:name.669", "", "lists/x.m3u:5"}},
       {"lists/x.m3u:1: http://example.com/a.669 is a URL, not a file on this computer",
        "lists/x.m3u:3: file://other/b.669 is a URL",
        "lists/x.m3u:4: D:\\SONGS\\C.669 is on a drive of DOS or Windows",
        "lists/x.m3u:6: zero\\x00byte.669 holds a zero byte",
        "lists/x.m3u:7:", "lists/x.m3u:8: ftp://host/\\x1b[31m.669 is a URL"}},
      {"a list written on DOS: backslashes are separators where no slash is",
       PlayListFormat::kM3u,
       "SONGS\\A.669\nodd\\name/c.669\n",
       {{"lists/SONGS/A.669", "", "lists/x.m3u:1"}, {"lists/odd\\name/c.669", "", "lists/x.m3u:2"}},
       {}},
      {"pls: in the order of the numbers, titles matched, comments and other keys passed over",
       PlayListFormat::kPls,
       "[playlist]\n; comment\nNumberOfEntries=3\nFile10=ten.669\nfile2 = two.669\n"
       "Title2=Second\nLength2=-1\nTitle7=no file\nFile02=again.669\nFile3=\n"
       "File=nothing.669\nFile4x=nothing.669\nVersion=2\n",
       {{"lists/again.669", "Second", "lists/x.m3u:9"}, {"lists/ten.669", "", "lists/x.m3u:4"}},
       {"lists/x.m3u:10: File3 names no file"}},
      {"pls: numbers of any length, URLs refused",
       PlayListFormat::kPls,
       "File99999999999999999999999=last.669\nFile1=http://x/y.669\nFile5=five.669\n",
       {{"lists/five.669", "", "lists/x.m3u:3"}, {"lists/last.669", "", "lists/x.m3u:1"}},
       {"lists/x.m3u:2: http://x/y.669 is a URL"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // PLS cases are parsed under the .m3u name too, so the format passed in decides, not the name.
    // The name's folder goes before relative paths: a.669 becomes lists/a.669, while /abs/c.669
    // stays.
    const PlayListContents contents = ParsePlayList(c.text, c.format, "lists/x.m3u");
    EXPECT_THAT(Seen(contents), testing::Pointwise(SameEntry(), c.entries));
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(contents.refusals.size(), c.refusals.size());
    for (size_t i = 0; i < c.refusals.size(); ++i) {
      const std::string& message = contents.refusals[i].message;
      EXPECT_THAT(message, HasSubstr(c.refusals[i]));
      EXPECT_THAT(message, HasSubstr(":" + std::to_string(contents.refusals[i].line) + ": "));
      // A refusal stays on one line and shows control bytes as text: the escape byte in the ftp
      // case appears as \x1b.
      EXPECT_EQ(message.find_first_of("\n\r\x1b"s), std::string::npos);
    }
  }
}

TEST(PlayListFileTest, AListPastItsLimitsIsCut) {
  // The limits are bytes, then entries. These 18 bytes fit in 1024, so only the third song goes
  // over.
  const PlayListContents many =
      ParsePlayList("a.669\nb.669\nc.669\n", PlayListFormat::kM3u, "x.m3u", {1024, 2});
  EXPECT_EQ(many.entries.size(), 2u);
  EXPECT_THAT(many.refusals,
              ElementsAreArray({PlayListRefusal{3,
                                                "x.m3u:3: more than 2 entries; the rest are "
                                                "left out"}}));

  test_support::TempFolder folder;
  // 2012 bytes with a single entry, so the size limit of 1024 is passed and the entry limit of 10
  // is not.
  folder.WriteFile("big.pls", std::string(2000, '\n') + "File1=a.669\n");
  folder.WriteFile("songs.PLS", "File1=a.669\n");
  folder.MakeDirectory("folder.m3u");
  // Gives an empty string unless there is exactly one refusal, which then fails the caller's
  // HasSubstr.
  const auto refusal = [](const PlayListContents& contents) {
    EXPECT_TRUE(contents.entries.empty());
    return contents.refusals.size() == 1 ? contents.refusals[0].message : std::string();
  };
  EXPECT_THAT(refusal(ReadPlayListFile(folder.path() / "big.pls", {1024, 10})),
              HasSubstr("big.pls is larger than 1024 bytes"));
  EXPECT_THAT(refusal(ReadPlayListFile(folder.path() / "folder.m3u")), HasSubstr("is not a file"));
  EXPECT_THAT(refusal(ReadPlayListFile(folder.path() / "gone.m3u")), HasSubstr("no such file"));
  // The capital suffix must select PLS, as an M3U reading would take "File1=a.669" whole as a
  // path. The test never writes a.669: an entry is listed without its song having to exist.
  const PlayListContents read = ReadPlayListFile(folder.path() / "songs.PLS");
  ASSERT_EQ(read.entries.size(), 1u);
  EXPECT_EQ(read.entries[0].path, folder.path() / "a.669");
}

TEST(PlayListFileTest, FormatsByTheSuffix) {
  EXPECT_EQ(PlayListFormatOf("a.M3U"), PlayListFormat::kM3u);
  EXPECT_EQ(PlayListFormatOf("a.m3u8"), PlayListFormat::kM3u);
  EXPECT_EQ(PlayListFormatOf("dir/a.Pls"), PlayListFormat::kPls);
  EXPECT_EQ(PlayListFormatOf("a.669"), std::nullopt);
  // With no dot the whole name is no suffix, so it gives no format.
  EXPECT_EQ(PlayListFormatOf("m3u"), std::nullopt);
}

}  // namespace
}  // namespace host
