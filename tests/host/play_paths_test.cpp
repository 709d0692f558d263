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

class PlayPathsTest : public testing::Test {
 protected:
  PlayPathsTest() {
    playback_test::ModuleBuilder song;
    folder_.WriteFile("c/songs/a.669", song.Build());
    folder_.WriteFile("c/more/b.669", song.Build());
    folder_.WriteFile("c/songs/song.bin", song.Build());
    folder_.WriteFile("c/songs/text.669", "not a module");
    folder_.WriteFile("outside.669", song.Build());
  }
  fs::path Path(const char* relative) const { return folder_.path() / relative; }
  StartPlan Plan(const std::vector<const char*>& paths) const {
    PlayOptions play;
    for (const char* path : paths) play.paths.push_back(Path(path));
    return PlanStart(play, Path("c"));
  }

  test_support::TempFolder folder_;
};

TEST_F(PlayPathsTest, AFolderIsWhereThePlayerStartsAndSongsAreAList) {
  const StartPlan folder = Plan({"c/more"});
  EXPECT_EQ(folder.start_directory, fs::canonical(Path("c/more")));
  EXPECT_TRUE(folder.songs.empty());
  const StartPlan songs = Plan({"c/songs/a.669", "c/more/b.669"});
  EXPECT_EQ(songs.start_directory, fs::canonical(Path("c/songs")));
  EXPECT_EQ(songs.songs, (std::vector<fs::path>{fs::canonical(Path("c/songs/a.669")),
                                                fs::canonical(Path("c/more/b.669"))}));
}

TEST_F(PlayPathsTest, PathsThePlayerCannotStartWithAreRefusedInOneLine) {
  const struct {
    std::vector<const char*> paths;
    const char* message;
  } cases[] = {
      {{"c/songs/missing.669"}, "missing.669: no such file or folder"},
      {{"outside.669"}, "is outside drive C:"},
      {{"c/songs/text.669"}, "text.669 is not a 669 module"},
      {{"c/songs/a.669", "c/more"}, "more is a folder: name one folder to start in"},
      {{"c/songs/song.bin"}, "song.bin cannot be loaded through the player's file selector"},
  };
  for (const auto& c : cases) {
    try {
      Plan(c.paths);
      ADD_FAILURE() << "accepted " << c.paths.back();
    } catch (const PathError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message));
      EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace host
