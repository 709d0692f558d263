// The song panel of the main screen: the song text, the signature and the two counts.
#include "screens/song_panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "playback/module_loader.h"
#include "playback/playback_data.h"
#include "screen_fixture.h"
#include "shared/shared_data.h"
#include "support/corpus.h"

namespace screens_test {
namespace {

// Gives the suite its own name; the machine and the page helpers come from ScreenTest.
class SongPanel : public ScreenTest {};

TEST_F(SongPanel, BeforeAnyLoad) {
  ShowSongPanel();
  ExpectGoldenPage(tm_.machine(), "song_panel_empty");
  for (int row = 3; row <= 5; ++row) {
    // The song text is zero bytes before a load, not spaces. The explicit length is needed because
    // a plain literal would end at the first zero.
    EXPECT_EQ(Text(row, 2, 36), std::string(36, '\0')) << row;
    EXPECT_EQ(Attribute(row, 2), 0x0F);
  }
  EXPECT_EQ(Text(8, 29, 9), "SIG: ????");
  EXPECT_EQ(Text(8, 2, 7), "Nos: 00");
  EXPECT_EQ(Text(9, 2, 7), "Nop: 00");
}

TEST_F(SongPanel, FixtureSong) {
  SetUpFixtureSong();
  // The counts are shown as two hexadecimal digits. 3Fh and A2h place a letter once in the low and
  // once in the high digit, so swapped digits or decimal output would show.
  playback_ds.ModuleHeader.SampleCount = 0x3F;
  playback_ds.ModuleHeader.PatternCount = 0xA2;
  ShowSongPanel();
  ExpectGoldenPage(tm_.machine(), "song_panel_fixture");
  EXPECT_EQ(Text(8, 29, 9), "SIG: 669 ");
  EXPECT_EQ(Text(8, 2, 7), "Nos: 3F");
  EXPECT_EQ(Text(9, 2, 7), "Nop: A2");
  // Characters only: the image's attributes stay.
  EXPECT_EQ(Attribute(8, 34), 0x07);
  EXPECT_EQ(Attribute(3, 2), 0x0F);
}

TEST_F(SongPanel, SignatureIsTheWholeWord) {
  // Besides the right word come its bytes swapped, then only its low byte right, then only its
  // high byte right. A comparison of a single byte would accept one of the last two. All four
  // share one machine, so each call must also overwrite what the one before it left in these
  // cells.
  for (const uint16_t magic :
       {uint16_t{0x6669}, uint16_t{0x6966}, uint16_t{0x0069}, uint16_t{0x6600}}) {
    playback_ds.ModuleHeader.Magic = magic;
    ShowSongPanel();
    EXPECT_EQ(Text(8, 34, 4), magic == 0x6669 ? "669 " : "????") << magic;
  }
}

// A real module from the shared corpus, loaded by the loader: its header's bytes on screen.
TEST_F(SongPanel, RealModuleHeader) {
  const auto file = test_support::CorpusFolder() / "crystals.669";
  // The corpus may be absent on the machine running the tests; the test is then skipped, not
  // failed.
  if (!std::filesystem::exists(file)) GTEST_SKIP() << test_support::NoCorpus();
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  // The loader looks in the emulated machine's folder, so the file is copied there under the name
  // that SongFileName gets below.
  tm_.folder().WriteFile("SONG.669", bytes);
  std::strcpy(shared_ds.SongFileName, "SONG.669");
  ASSERT_TRUE(LoadModule());
  ShowSongPanel();
  for (int line = 0; line < 3; ++line) {
    EXPECT_EQ(Text(3 + line, 2, 36),
              std::string(bytes.begin() + 2 + 36 * line, bytes.begin() + 38 + 36 * line));
  }
  const char hex[] = "0123456789ABCDEF";
  // Bytes 110 and 111 follow the text and hold the two counts. The high four bits give the first
  // digit: 1Ch is shown as "1C".
  EXPECT_EQ(Text(8, 7, 2), (std::string{hex[bytes[110] >> 4], hex[bytes[110] & 15]}));
  EXPECT_EQ(Text(9, 7, 2), (std::string{hex[bytes[111] >> 4], hex[bytes[111] & 15]}));
  EXPECT_EQ(Text(8, 34, 4), "669 ");
}

}  // namespace
}  // namespace screens_test
