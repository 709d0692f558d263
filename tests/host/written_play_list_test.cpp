#include "host/render/written_play_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/menus/play_list_file.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Whatever a file is called, the list a render writes names it so that a reader of the list (the
// player's own among them) finds that very file: a name that would read as a comment, a URL, a
// drive, DOS backslashes, or that holds a line break or blanks at its ends.
TEST(WrittenPlayListTest, EveryFileReadsBackAsItself) {
  const fs::path folder = "/music/out";
  std::vector<WrittenSong> songs;
  for (const char* name :
       {"plain.wav", "#hash.wav", "line\nbreak.wav", "cr\r.wav", " lead.wav", "trail .wav",
        "back\\slash.wav", "C:drive.wav", "http:x.wav", "sub/#in.wav", "caf\xc3\xa9 \xe9.wav"}) {
    songs.push_back({folder / name, "a title", 61'000'000'000});
  }
  songs.push_back({"/elsewhere/#far.wav", "far", 0});
  const std::string text = WrittenPlayList(folder / "list.m3u", songs);
  EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n', 8) + 1)),
            "#EXTM3U\n#EXTINF:61,a title\nplain.wav");
  const PlayListContents read = ParsePlayList(text, PlayListFormat::kM3u, folder / "list.m3u");
  EXPECT_TRUE(read.refusals.empty());
  ASSERT_EQ(read.entries.size(), songs.size());
  for (size_t i = 0; i < songs.size(); ++i) {
    EXPECT_EQ(read.entries[i].path.lexically_normal(), songs[i].file) << i;
    EXPECT_EQ(read.entries[i].title, songs[i].title) << i;
  }
}

}  // namespace
}  // namespace host
