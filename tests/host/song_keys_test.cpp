/*
 * Checks the keystrokes that load a song through the program's file selector. SelectorIndex turns
 * a host file name into its place in the listing, and SongLoadKeys turns a place into keys, one
 * Down for each entry to pass. The count must match what the selector lists: one entry too many or
 * too few and the last Enter lands on a neighbour.
 */
#include "host/menus/song_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/bios_keys.h"
#include "support/temp_folder.h"

namespace host {
namespace {

using test_support::TempFolder;

// Places count from 0: ALPHA, DIR.669 and ZETA take 0 to 2, so songs start at 3. A file the
// selector leaves out, or a directory asked for as a song, gives nullopt.
TEST(SelectorIndexTest, DirectoriesComeFirstThenSongsInDosOrder) {
  TempFolder folder;
  folder.MakeDirectory("zeta");
  folder.MakeDirectory("Alpha");
  folder.WriteFile("b.669", "b");
  folder.WriteFile("A long name.669", "l");  // listed as ALONGN~1.669, by its host name first
  folder.WriteFile("a.669", "a");
  folder.WriteFile("c.mod", "m");
  folder.WriteFile(".hidden.669", "h");
  folder.MakeDirectory("dir.669");  // a directory: counted with the directories only
  platform::DosFileSystem files(folder.path(), folder.path());
  const struct {
    const char* host_name;
    std::optional<size_t> index;
  } cases[] = {
      {"A long name.669", 3},
      {"a.669", 4},
      {"b.669", 5},
      {"c.mod", std::nullopt},
      {".hidden.669", std::nullopt},
      {"dir.669", std::nullopt},
      {"missing.669", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SelectorIndex(files, c.host_name), c.index) << c.host_name;
}

TEST(SelectorIndexTest, SubdirectoriesCountTheirDotEntries) {
  TempFolder folder;
  folder.MakeDirectory("songs/old");
  folder.WriteFile("songs/tune.669", "t");
  platform::DosFileSystem files(folder.path(), folder.path() / "songs");
  EXPECT_EQ(SelectorIndex(files, "tune.669"), 3u);  // ".", "..", OLD
}

TEST(SelectorIndexTest, OnlyTheFirst1929EntriesAreListed) {
  TempFolder folder;
  // Zero-padded numbers make name order equal number order, so S1928 sits at 1928, the last place
  // listed.
  for (int i = 0; i < 1930; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "S%04d.669", i);
    folder.WriteFile(name, "");
  }
  platform::DosFileSystem files(folder.path(), folder.path());
  EXPECT_EQ(SelectorIndex(files, "S1928.669"), 1928u);
  EXPECT_EQ(SelectorIndex(files, "S1929.669"), std::nullopt);
}

TEST(SongLoadKeysTest, IntroKeyFileDownsEnterAndTheAntiClickDetour) {
  const platform::KeyCode space = *KeyByName("Space"), enter = *KeyByName("Enter"),
                          down = *KeyByName("Down"), left = *KeyByName("Left"),
                          right = *KeyByName("Right");
  EXPECT_EQ(SongLoadKeys(0, true), (std::vector<platform::KeyCode>{space, enter, enter}));
  EXPECT_EQ(SongLoadKeys(2, true),
            (std::vector<platform::KeyCode>{space, enter, down, down, enter}));
  // False puts a detour after the intro; its three Lefts undo the three Rights, so the usual
  // Enter, Downs and Enter still follow.
  EXPECT_EQ(SongLoadKeys(1, false),
            (std::vector<platform::KeyCode>{space, right, right, right, enter, left, left, left,
                                            enter, down, enter}));
}

}  // namespace
}  // namespace host
