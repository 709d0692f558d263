/*
 * Hands PlanStart lists of paths and checks the plan it returns: where the player starts, which
 * folder is drive C:, which songs play, and what is refused or noted. The fixture's constructor
 * builds a small tree for each test, in which the folder c is the drive C: that Plan() names.
 * Plan() joins relative names to that tree, so the tables and the expectations share one short
 * notation. Expected files and folders pass through Canonical(), while refusals are matched as
 * text.
 */
#include "host/menus/play_paths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playback/module_builder.h"
#include "support/temp_folder.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// A folder name of eight characters, i (0..9) times.
fs::path DeepFolder(int depth) {
  fs::path deep;
  // One digit keeps the name at eight characters; ten would make it nine. A depth of 8 gives 8 x 8
  // characters and 7 separators, 71 in all.
  for (int i = 0; i < depth; ++i) deep /= "folder_" + std::to_string(i);
  return deep;
}

class PlayPathsTest : public testing::Test {
 protected:
  PlayPathsTest() {
    // The playable files share these bytes, so what differs between the cases is the path, the
    // extension or the text put in place of a module. song.bin is this module under another
    // extension, and text.669 the reverse.
    const std::vector<uint8_t> song = playback_test::ModuleBuilder().Build();
    folder_.WriteFile("c/songs/a.669", song);
    folder_.WriteFile("c/more/b.669", song);
    folder_.WriteFile("c/songs/song.bin", song);
    folder_.WriteFile("c/songs/text.669", "not a module");
    folder_.WriteFile("c/.hidden/h.669", song);
    folder_.WriteFile("c" / DeepFolder(8) / "deep.669", song);  // C:\ and 71 characters
    // Beside c and not below it: the file exists and holds a module, yet drive C: does not reach
    // it.
    folder_.WriteFile("outside.669", song);
    folder_.WriteFile("c/songs/empty.m3u", "#EXTM3U\n# nothing yet\n");
  }
  fs::path Path(const std::string& relative) const { return folder_.path() / relative; }
  // fs::canonical throws for a path that does not exist, so this serves only for files the test
  // has written. It also resolves links, which matters where the temporary folder is itself
  // reached through one.
  fs::path Canonical(const std::string& relative) const { return fs::canonical(Path(relative)); }
  StartPlan Plan(const std::vector<std::string>& paths) const {
    PlayOptions play;
    for (const std::string& path : paths) play.paths.push_back(Path(path));
    return PlanStart(play, Path("c"));
  }

  test_support::TempFolder folder_;
};

TEST_F(PlayPathsTest, AFolderIsWhereThePlayerStartsAndSongsAreAList) {
  const StartPlan folder = Plan({"c/more"});
  EXPECT_EQ(folder.start_directory, Canonical("c/more"));
  EXPECT_EQ(folder.drive_c, Canonical("c"));
  EXPECT_TRUE(folder.songs.empty());
  const StartPlan songs = Plan({"c/songs/a.669", "c/more/b.669"});
  // The first song decides the start directory; the second lies in c/more and has no say.
  EXPECT_EQ(songs.start_directory, Canonical("c/songs"));
  EXPECT_EQ(songs.songs,
            (std::vector<fs::path>{Canonical("c/songs/a.669"), Canonical("c/more/b.669")}));
  EXPECT_TRUE(songs.refusals.empty());
  EXPECT_TRUE(songs.drive_notice.empty());
}

TEST_F(PlayPathsTest, ASongThePlayerCannotPlayIsLeftOutInOneLineAndTheOthersPlay) {
  const struct {
    std::vector<std::string> paths;
    const char* refusal;
  } cases[] = {
      {{"c/songs/missing.669"}, "missing.669: no such file or folder"},
      {{"outside.669"}, "is outside drive C:"},
      {{"c/songs/text.669"}, "text.669 is not a 669 module"},
      {{"c/songs/a.669", "c/more"}, "more is a folder: name one folder to start in"},
      {{"c/songs/song.bin"}, "song.bin cannot be loaded through the player's file selector"},
      {{"c/songs/a.669", "c/songs/text.669", "c/more/b.669"}, "text.669 is not a 669 module"},
      {{"c/songs/empty.m3u"}, "empty.m3u names no songs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paths.back());
    const StartPlan plan = Plan(c.paths);
    std::vector<fs::path> good;
    for (const std::string& path : c.paths) {
      // The two endings pick out the playable names, so the row a, text, b expects a and b in that
      // order, and a row without them expects no songs and a plan that cannot start.
      if (path.ends_with("a.669") || path.ends_with("b.669")) good.push_back(Canonical(path));
    }
    EXPECT_EQ(plan.songs, good);
    EXPECT_EQ(plan.startable(), !good.empty());
    ASSERT_EQ(plan.refusals.size(), 1u);
    EXPECT_THAT(plan.refusals[0], HasSubstr(c.refusal));
    EXPECT_EQ(plan.refusals[0].find('\n'), std::string::npos);
  }
}

TEST_F(PlayPathsTest, PlayListsBringTheirEntriesInTheirPlaces) {
  folder_.WriteFile("c/lists/mix.m3u",
                    "#EXTM3U\n#EXTINF:10,B\n../more/b.669\nmissing.669\nhttp://host/x.669\n"
                    "inner.pls\n../songs/text.669\n");
  folder_.WriteFile("c/lists/inner.pls", "[playlist]\nFile1=../songs/a.669\n");
  // inner.pls is named twice: as an entry of mix.m3u it is refused, and named directly it is read.
  // Its song a.669 then comes a second time, as duplicates are kept.
  const StartPlan plan = Plan({"c/songs/a.669", "c/lists/mix.m3u", "c/lists/inner.pls"});
  EXPECT_EQ(plan.songs,
            (std::vector<fs::path>{Canonical("c/songs/a.669"), Canonical("c/more/b.669"),
                                   Canonical("c/songs/a.669")}));
  EXPECT_EQ(plan.start_directory, Canonical("c/songs"));
  // Refusals give the list's path as it was named, the line counted from 1 with comment lines
  // included, and the entry joined to the list's folder with its ".." left in place.
  const std::string list = Path("c/lists/mix.m3u").string();
  // In the order of the list's lines.
  EXPECT_THAT(
      plan.refusals,
      testing::ElementsAre(
          HasSubstr(list + ":4: " + Path("c/lists/missing.669").string() + ": no such file"),
          list + ":5: http://host/x.669 is a URL, not a file on this computer",
          HasSubstr(list + ":6: " + Path("c/lists/inner.pls").string() +
                    " is a play list: lists in a list are not read"),
          HasSubstr(list + ":7: " + Path("c/lists/../songs/text.669").string() +
                    " is not a 669 module")));
}

TEST_F(PlayPathsTest, DriveCIsTheFolderOfTheSongsWhereDosCannotReachThemFromTheOneNamed) {
  const struct {
    std::vector<std::string> paths;
    std::string drive_c;  // relative to the test's folder
    const char* notice;   // empty: none
    size_t refusals;
  } cases[] = {
      {{"c/.hidden/h.669"}, "c/.hidden", "a folder on the way begins with a point", 0},
      {{"c/" + DeepFolder(8).string() + "/deep.669"},
       "c/" + DeepFolder(8).string(),
       "longer than 63 characters",
       0},
      // Nearer than C: a folder that holds both: the same songs reached, drive C: stays.
      {{"c/songs/a.669", "c/.hidden/h.669"}, "c", "", 1},
      {{"c/songs/a.669", "c/more/b.669"}, "c", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paths.back());
    const StartPlan plan = Plan(c.paths);
    EXPECT_EQ(plan.drive_c, Canonical(c.drive_c));
    // Where drive C: moves or stays, the player still starts in the folder of the first path.
    EXPECT_EQ(plan.start_directory, Canonical(c.paths.front()).parent_path());
    if (*c.notice == '\0') {
      EXPECT_EQ(plan.drive_notice, "");
    } else {
      EXPECT_THAT(plan.drive_notice, HasSubstr(c.notice));
    }
    EXPECT_EQ(plan.refusals.size(), c.refusals);
    // Each refusal costs one song: the row with a.669 and h.669 has 2 paths and 1 refusal, which
    // leaves 1 song.
    EXPECT_EQ(plan.songs.size(), c.paths.size() - c.refusals);
  }
}

}  // namespace
}  // namespace host
