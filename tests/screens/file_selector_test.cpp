// The file selector through the whole player: the window, scrolling, directories, loading.
#include "screens/file_selector.h"

#include <gtest/gtest.h>

#include <string>

#include "host/menus/row_steps.h"
#include "module_builder.h"
#include "screens/screen_data.h"
#include "shared/shared_data.h"
#include "support/test_pc.h"

namespace {

using test_support::TestPc;
namespace keys = test_support::keys;

// The list window starts at screen row 3, column 1, and has 17 lines of 13 cells. Short names come
// back padded with blanks, so an expected string must be 13 long.
std::string WindowLine(TestPc& pc, int line) {
  return pc.Row(3 + line).substr(1, 13);
}
// The first cell stands for the whole line. The high digit tells the cursor line (1) from the
// others (7), the low digit a file (F) from a directory (E).
uint8_t WindowAttribute(TestPc& pc, int line) {
  return pc.Attribute(3 + line, 1);
}

// A song that loads and plays, for the test that presses Enter on a file. Tests that just list
// names write one byte or nothing instead.
std::vector<uint8_t> PlayableSong() {
  playback_test::ModuleBuilder song;
  song.samples = {playback_test::Looped(playback_test::SampleBytes(3000, 3), 100, 2900)};
  song.patterns[0].at(0, 0) = playback_test::Note(25, 0, 15);
  song.tempo_list.fill(2);
  return song.Build();
}

// Boots and opens FILE; keys from 2.5 s on are the selector's.
void OpenSelector(TestPc& pc) {
  // These calls schedule keys at simulated seconds; nothing is typed until the test calls Run.
  pc.KeyAt(1.0, keys::kSpace);
  pc.KeyAt(2.0, keys::kEnter);
}

// Esc closes the selector with the menu still on FILE, Left wraps round to EXIT, and Enter chooses
// it. The selector must be open at time t.
void LeaveAndExit(TestPc& pc, double t) {
  pc.KeysFrom(t, {keys::kEsc, keys::kLeft, keys::kEnter});
}

TEST(FileSelector, TwentyEntriesScrollUnderTheCursor) {
  TestPc pc;
  for (int i = 0; i < 20; ++i) pc.folder().WriteFile("f" + std::to_string(10 + i) + ".669", "x");
  OpenSelector(pc);
  pc.At(2.5, [&] {
    EXPECT_EQ(WindowLine(pc, 0), "F10.669      ");
    EXPECT_EQ(WindowAttribute(pc, 0), 0x1F);
    EXPECT_EQ(WindowAttribute(pc, 1), 0x7F);
  });
  // Sixteen Downs reach the last of the 17 window lines without scrolling. At 0.02 s apart the
  // last one falls at 3.30 s, before the check at 3.5 s.
  pc.KeysFrom(3.0, std::vector<platform::KeyCode>(16, keys::kDown), 0.02);
  pc.At(3.5, [&] {
    EXPECT_EQ(screen_ds.ListCursor, 16);
    EXPECT_EQ(WindowAttribute(pc, 16), 0x1F);
    EXPECT_EQ(WindowAttribute(pc, 0), 0x7F);
  });
  // With 20 entries in 17 lines the top can move by 20 - 17 = 3, so the fourth Down must change
  // nothing.
  pc.KeysFrom(4.0, std::vector<platform::KeyCode>(4, keys::kDown),
              0.02);  // 3 scrolls, then nothing
  pc.At(4.5, [&] {
    EXPECT_EQ(screen_ds.ListTop, 3);
    EXPECT_EQ(WindowLine(pc, 16), "F29.669      ");
  });
  pc.KeysFrom(5.0, std::vector<platform::KeyCode>(20, keys::kUp), 0.02);
  pc.At(5.9, [&] {
    EXPECT_EQ(screen_ds.ListTop, 0);
    EXPECT_EQ(screen_ds.ListCursor, 0);
    EXPECT_EQ(WindowLine(pc, 0), "F10.669      ");
  });
  LeaveAndExit(pc, 6.0);
  EXPECT_EQ(pc.Run(30.0).exit_code, 0);
}

TEST(FileSelector, FiveEntriesLeaveBlankLinesAndStopTheCursor) {
  TestPc pc;
  // notes.txt must be left out of the list, which makes the count 5.
  for (const char* name : {"a.669", "b.669", "c.669", "d.669", "e.669", "notes.txt"}) {
    pc.folder().WriteFile(name, "x");
  }
  OpenSelector(pc);
  pc.KeysFrom(3.0, std::vector<platform::KeyCode>(8, keys::kDown), 0.02);
  pc.At(3.5, [&] {
    EXPECT_EQ(screen_ds.FileCount, 5);
    EXPECT_EQ(screen_ds.ListCursor, 4);
    for (int line = 5; line < 17; ++line) {
      EXPECT_EQ(WindowLine(pc, line), std::string(13, ' '));
      EXPECT_EQ(WindowAttribute(pc, line), 0x7F);
    }
  });
  LeaveAndExit(pc, 4.0);
  EXPECT_EQ(pc.Run(30.0).exit_code, 0);
}

TEST(FileSelector, AnEmptyRootListsNothingAndEnterDoesNothing) {
  TestPc pc;
  pc.folder().WriteFile("readme.txt", "x");
  OpenSelector(pc);
  pc.KeysFrom(3.0, {keys::kDown, keys::kEnter});
  pc.At(3.5, [&] {
    EXPECT_EQ(screen_ds.FileCount, 0);
    EXPECT_EQ(screen_ds.ListCursor, 0);
    EXPECT_EQ(screen_ds.SelectorRunning, 1);
    for (int line = 0; line < 17; ++line) EXPECT_EQ(WindowAttribute(pc, line), 0x7F);
  });
  LeaveAndExit(pc, 4.0);
  EXPECT_EQ(pc.Run(30.0).exit_code, 0);
}

TEST(FileSelector, DirectoriesComeFirstAndEnterWalksIntoThemAndBack) {
  TestPc pc;
  pc.folder().WriteFile("a.669", "x");
  pc.folder().WriteFile("songs/tune.669", "x");
  OpenSelector(pc);
  pc.At(2.5, [&] {
    EXPECT_EQ(WindowLine(pc, 0), "SONGS        ");
    EXPECT_EQ(WindowAttribute(pc, 0), 0x1E);
    EXPECT_EQ(WindowLine(pc, 1), "A.669        ");
    EXPECT_EQ(WindowAttribute(pc, 1), 0x7F);
  });
  pc.KeyAt(3.0, keys::kEnter);  // into SONGS
  pc.At(3.1, [&] {
    EXPECT_EQ(pc.machine().files().CurrentHostDirectory(), pc.folder().path() / "songs");
    EXPECT_EQ(WindowLine(pc, 0), ".            ");
    EXPECT_EQ(WindowLine(pc, 1), "..           ");
    EXPECT_EQ(WindowAttribute(pc, 1), 0x7E);
    EXPECT_EQ(WindowLine(pc, 2), "TUNE.669     ");
  });
  pc.KeysFrom(3.2, {keys::kDown, keys::kEnter});  // ".." back to the root
  pc.At(3.6, [&] {
    EXPECT_EQ(pc.machine().files().CurrentHostDirectory(), pc.folder().path());
    EXPECT_EQ(screen_ds.ListCursor, 0);
  });
  LeaveAndExit(pc, 4.0);
  EXPECT_EQ(pc.Run(30.0).exit_code, 0);
}

TEST(FileSelector, EscWhilePlayingKeepsTheSongAndAFailingFileStopsIt) {
  TestPc pc;
  pc.folder().WriteFile("a.669", PlayableSong());
  pc.folder().WriteFile("b.669", std::vector<uint8_t>(300, 0));  // too short for its header
  // Row count at the latest checkpoint, taken at 4.5 s and again at 7.0 s, to tell whether rows
  // have been played since.
  int row_steps_at_5 = 0;
  int row_steps = 0;
  const platform::Subscription row_step_listener = host::ListenToRowSteps(
      pc.machine(), [&](platform::Nanoseconds, const RowStep&) { ++row_steps; });
  OpenSelector(pc);
  pc.KeyAt(2.5, keys::kEnter);  // A.669 loads and plays
  pc.At(3.0, [&] {
    EXPECT_EQ(shared_ds.SongLoaded, 1);
    EXPECT_EQ(shared_ds.PlayerHalted, 0);
    EXPECT_EQ(screen_ds.SelectorRunning, 0);
    EXPECT_EQ(pc.Row(3).substr(2, 15), "built in a test");
    EXPECT_EQ(pc.Row(8).substr(29, 9), "SIG: 669 ");
    EXPECT_EQ(pc.Row(3).substr(44, 12), "SAMPLE00.WAV");  // the live displays name it
    EXPECT_EQ(pc.Row(19).substr(30, 2), "--");
  });
  pc.KeysFrom(3.5, {keys::kEnter, keys::kEsc});  // FILE again, then Esc
  pc.At(4.5, [&] {
    EXPECT_EQ(shared_ds.PlayerHalted, 0);
    row_steps_at_5 = row_steps;
  });
  pc.At(5.5, [&] { EXPECT_GT(row_steps, row_steps_at_5); });    // still playing
  pc.KeysFrom(6.0, {keys::kEnter, keys::kDown, keys::kEnter});  // FILE, B.669 fails
  pc.At(7.0, [&] {
    // The failed load leaves the selector open, but the song that was playing is already gone, so
    // the player must be halted with nothing loaded.
    EXPECT_EQ(screen_ds.SelectorRunning, 1);
    EXPECT_EQ(shared_ds.SongLoaded, 0);
    EXPECT_EQ(shared_ds.PlayerHalted, 1);
    EXPECT_EQ(screen_ds.ListCursor, 1);
    row_steps_at_5 = row_steps;
    // Nothing of the released song stays on screen; the list is as it was.
    EXPECT_EQ(pc.Row(3).substr(14, 24), std::string(24, '\0'));  // beside the list: no text
    EXPECT_EQ(pc.Row(8).substr(29, 9), "SIG: ????");
    EXPECT_EQ(pc.Row(3).substr(44, 13), std::string(13, ' '));
    EXPECT_EQ(pc.Row(19).substr(24, 8), std::string(8, ' '));  // channel 3 of the pattern view
    EXPECT_EQ(WindowLine(pc, 1), "B.669        ");
    EXPECT_EQ(WindowAttribute(pc, 1), 0x1F);
    EXPECT_EQ(pc.Row(1).substr(3, 4), "FILE");
  });
  pc.KeysFrom(7.5, {keys::kEsc, keys::kRight, keys::kEnter});  // SINFO: unavailable
  pc.At(8.5, [&] {
    EXPECT_EQ(row_steps, row_steps_at_5);
    // SINFO needs a song: choosing it without one leaves the main screen, mode 1, on display.
    EXPECT_EQ(shared_ds.DisplayMode, 1);
    EXPECT_EQ(pc.Row(1).substr(13, 5), "SINFO");
    EXPECT_EQ(pc.Row(3).substr(2, 36), std::string(36, '\0'));  // the header's start-up zeros
    EXPECT_EQ(pc.Row(8).substr(2, 7), "Nos: 00");
    EXPECT_EQ(pc.Row(8).substr(29, 9), "SIG: ????");
  });
  // The menu now stands on SINFO, so it takes two Lefts to pass FILE and wrap to EXIT.
  pc.KeysFrom(9.0, {keys::kLeft, keys::kLeft, keys::kEnter});
  const auto result = pc.Run(30.0);
  EXPECT_EQ(result.exit_code, 0);
  // Covers the song, the failed load and the file list: whatever was allocated through DOS must be
  // given back by the exit.
  EXPECT_EQ(pc.machine().dos_memory().AllocatedBlocks(), 0u);
}

// The 1000 directories take entries 0 to 999, which leaves 1929 - 1000 = 929 places for files.
// Entry 1928 is therefore file number 928, F1928.
TEST(FileSelector, OnlyThe1929FirstMatchesAreListedDirectoriesFirst) {
  TestPc pc;
  for (int i = 0; i < 1000; ++i) pc.folder().MakeDirectory("d" + std::to_string(1000 + i));
  for (int i = 0; i < 1000; ++i) pc.folder().WriteFile("f" + std::to_string(1000 + i) + ".669", "");
  OpenSelector(pc);
  pc.At(3.0, [&] {
    EXPECT_EQ(screen_ds.FileCount, 1929);
    const auto* last =
        reinterpret_cast<const FileEntryRecord*>(pc::Bytes(screen_ds.FileList + 1928 * 14));
    EXPECT_EQ(last->IsDirectory, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(last->FileName + 1), last->FileName[0]),
              "F1928.669");
    const auto* thousandth =
        reinterpret_cast<const FileEntryRecord*>(pc::Bytes(screen_ds.FileList + 999 * 14));
    EXPECT_EQ(thousandth->IsDirectory, 1);
  });
  LeaveAndExit(pc, 4.0);
  EXPECT_EQ(pc.Run(30.0).exit_code, 0);
}

}  // namespace
