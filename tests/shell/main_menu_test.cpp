// The main menu through the whole player: the bar, REMOVE DERUVEZERO, the page keys, INFO.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "module_builder.h"
#include "playback/playback_data.h"
#include "shared/shared_data.h"
#include "support/test_pc.h"

namespace {

using test_support::TestPc;
namespace keys = test_support::keys;

// The first column of each item's field on the bar, from FILE at 0 to EXIT at 76. Items are
// numbered from 1, so item 4 is kMenuColumns[3].
constexpr int kMenuColumns[6] = {0, 11, 22, 33, 71, 76};

// The attribute of each menu item's first cell on row 1.
std::vector<uint8_t> Bar(TestPc& pc) {
  std::vector<uint8_t> bar;
  for (int column : kMenuColumns) bar.push_back(pc.Attribute(1, column));
  return bar;
}

// Boots to the main screen (keys from 2 s on are free).
void Boot(TestPc& pc) {
  pc.KeyAt(1.0, keys::kSpace);
}

// Ends the run through EXIT from item `item`.
void ExitFrom(TestPc& pc, double t, int item) {
  // Going from item n to EXIT, item 6, takes 6 - n steps to the right. `item` must be where the
  // bar stands at time t and at most 6, as a negative difference would become a huge size.
  std::vector<platform::KeyCode> moves(static_cast<size_t>(6 - item), keys::kRight);
  moves.push_back(keys::kEnter);
  pc.KeysFrom(t, moves);
}

TEST(MainMenu, ArrowsWrapAroundTheBar) {
  TestPc pc;
  Boot(pc);
  // Keys and checks are only queued here with their times; they take place during Run, so the
  // times decide the order and each check needs a moment after its key.
  pc.At(1.5, [&] {
    // 6Fh marks the selected item and 60h the others. The fourth has the blink bit 80h as well,
    // 60h + 80h = E0h, because the anti-click setting starts switched on.
    EXPECT_EQ(Bar(pc), (std::vector<uint8_t>{0x6F, 0x60, 0x60, 0xE0, 0x60, 0x60}));
  });
  pc.KeyAt(2.0, keys::kLeft);  // FILE -> EXIT
  pc.At(2.1, [&] {
    EXPECT_EQ(Bar(pc), (std::vector<uint8_t>{0x60, 0x60, 0x60, 0xE0, 0x60, 0x6F}));
  });
  pc.KeyAt(2.2, keys::kRight);  // EXIT -> FILE
  pc.At(2.3, [&] { EXPECT_EQ(Bar(pc)[0], 0x6F); });
  ExitFrom(pc, 3.0, 1);
  EXPECT_EQ(pc.Run(30.0).exit_code, 0);
  EXPECT_NE(pc.stdout_text().find("See ya!."), std::string::npos);
}

TEST(MainMenu, RemoveDeruvezeroBlinksUntilSwitchedOff) {
  TestPc pc;
  Boot(pc);
  // Three steps from FILE reach item 4, whose field covers columns 33 to 49.
  pc.KeysFrom(2.0, {keys::kRight, keys::kRight, keys::kRight});
  pc.At(2.5, [&] {
    EXPECT_EQ(pc.Attribute(1, 33), 0xEF);
    EXPECT_EQ(pc.Attribute(1, 49), 0xEF);  // the whole 17-cell field
    EXPECT_EQ(shared_ds.AntiClick, 1);
  });
  pc.KeyAt(3.0, keys::kEnter);
  // Enter clears AntiClick, and the blink bit goes with it: EFh becomes 6Fh while the item stays
  // selected. The second Enter below brings both back.
  pc.At(3.1, [&] {
    EXPECT_EQ(pc.Attribute(1, 33), 0x6F);
    EXPECT_EQ(shared_ds.AntiClick, 0);
    EXPECT_EQ(shared_ds.DisplayMode, 1);
  });
  pc.KeyAt(3.2, keys::kEnter);
  pc.At(3.3, [&] { EXPECT_EQ(pc.Attribute(1, 33), 0xEF); });
  pc.KeyAt(3.4, keys::kLeft);
  pc.At(3.5, [&] { EXPECT_EQ(pc.Attribute(1, 33), 0xE0); });
  // The Left key at 3.4 moved the bar from item 4 to item 3, so the way to EXIT is counted from
  // there.
  ExitFrom(pc, 4.0, 3);
  EXPECT_EQ(pc.Run(30.0).exit_code, 0);
}

TEST(MainMenu, PageKeysStayWithinTheOrderList) {
  TestPc pc;
  playback_test::ModuleBuilder song;
  song.samples = {playback_test::OneShot(playback_test::SampleBytes(2000, 1))};
  song.patterns.resize(2);
  // LastOrder is the index of the last entry, not the number of entries: five orders give 4.
  song.orders = {0, 1, 0, 1, 0};  // LastOrder 4
  song.tempo_list.fill(15);
  pc.folder().WriteFile("song.669", song.Build());
  Boot(pc);
  // Before any load LastOrder is 0: neither key moves.
  pc.KeysFrom(2.0, {keys::kPgUp, keys::kPgDn});
  pc.At(2.5, [&] { EXPECT_EQ(playback_ds.PlayState.OrderIndex, 0); });
  pc.KeysFrom(3.0, {keys::kEnter, keys::kEnter});  // FILE, SONG.669
  pc.At(4.0, [&] { EXPECT_EQ(playback_ds.PlayState.LastOrder, 4); });
  pc.KeyAt(4.1, keys::kPgDn);
  // PgDn moves towards the start of the order list and PgUp towards its end, so at order 0 PgDn
  // has nowhere to go.
  pc.At(4.2, [&] { EXPECT_EQ(playback_ds.PlayState.OrderIndex, 0); });
  // Six presses 0.05 s apart run from 4.3 to 4.55. Four are enough to reach order 4, and the other
  // two must stop there without wrapping to 0.
  pc.KeysFrom(4.3, std::vector<platform::KeyCode>(6, keys::kPgUp), 0.05);
  pc.At(4.551, [&] {  // just after the last key, before the next row step
    EXPECT_EQ(playback_ds.PlayState.OrderIndex, 4);
    EXPECT_EQ(playback_ds.PlayState.RowOffset, 0);
  });
  pc.KeyAt(4.8, keys::kPgDn);
  pc.At(4.85, [&] { EXPECT_EQ(playback_ds.PlayState.OrderIndex, 3); });
  ExitFrom(pc, 5.0, 1);
  EXPECT_EQ(pc.Run(30.0).exit_code, 0);
}

TEST(MainMenu, InfoPagesFromPage1ToPage16AndBack) {
  TestPc pc;
  Boot(pc);
  // Two steps to the left of FILE go through EXIT to INFO, item 5.
  pc.KeysFrom(2.0, {keys::kLeft, keys::kLeft, keys::kEnter});  // INFO
  pc.At(2.5, [&] {
    EXPECT_NE(pc.Row(0).find("=ZUNDA INFO="), std::string::npos);
    // DisplayMode is 0 while the INFO pages are up and returns to 1 with the main screen, which is
    // checked again after Esc.
    EXPECT_EQ(shared_ds.DisplayMode, 0);
  });
  pc.KeyAt(2.6, keys::kUp);  // page 1 stays
  pc.At(2.7, [&] { EXPECT_NE(pc.Row(0).find("=ZUNDA INFO="), std::string::npos); });
  // The last of these presses comes at 3.8, so the check at 4.0 sees the page on which they ended.
  pc.KeysFrom(3.0, std::vector<platform::KeyCode>(17, keys::kDown), 0.05);  // one more than needed
  pc.At(4.0, [&] { EXPECT_NE(pc.Row(0).find("Last Word"), std::string::npos); });
  pc.KeyAt(4.1, keys::kPgUp);  // ignored here, and the page is drawn again
  pc.At(4.2, [&] { EXPECT_NE(pc.Row(0).find("Last Word"), std::string::npos); });
  pc.KeyAt(4.3, keys::kEsc);
  pc.At(4.4, [&] {
    EXPECT_EQ(pc.Row(1).substr(71, 4), "INFO");
    EXPECT_EQ(pc.Attribute(1, 71), 0x6F);
    EXPECT_EQ(shared_ds.DisplayMode, 1);
  });
  // INFO starts at page 1 again.
  pc.KeyAt(4.5, keys::kEnter);
  pc.At(4.6, [&] { EXPECT_NE(pc.Row(0).find("=ZUNDA INFO="), std::string::npos); });
  pc.KeyAt(4.7, keys::kEsc);
  ExitFrom(pc, 5.0, 5);
  EXPECT_EQ(pc.Run(30.0).exit_code, 0);
}

TEST(MainMenu, UnknownKeysAndSinfoWithoutASongChangeNothing) {
  TestPc pc;
  Boot(pc);
  // Two keys without a meaning here, then Esc and Up, must all leave the bar on FILE. Only then
  // does the single Right lead to item 2, where Enter finds no song to show.
  pc.KeysFrom(2.0, {{'a', 0x1E}, {0x00, 0x3B}, keys::kEsc, keys::kUp, keys::kRight, keys::kEnter});
  pc.At(3.5, [&] {
    EXPECT_EQ(shared_ds.MenuItem, 2);
    EXPECT_EQ(pc.Row(1).substr(13, 5), "SINFO");  // still the main screen
    EXPECT_EQ(shared_ds.DisplayMode, 1);
  });
  ExitFrom(pc, 4.0, 2);
  EXPECT_EQ(pc.Run(30.0).exit_code, 0);
}

TEST(MainMenu, RandomKeysNeverFaultAndTheProgramStillLeavesCleanly) {
  TestPc pc;
  playback_test::ModuleBuilder song;
  song.samples = {playback_test::Looped(playback_test::SampleBytes(3000, 3), 100, 2900)};
  song.patterns[0].at(0, 0) = playback_test::Note(25, 0, 15);
  pc.folder().WriteFile("a.669", song.Build());
  // A hundred bytes of FFh do not form a module, so picking b.669 takes the player through a
  // failed load. Next to it lie a module that loads and a directory to enter.
  pc.folder().WriteFile("b.669", std::vector<uint8_t>(100, 0xFF));
  pc.folder().MakeDirectory("sub");
  const platform::KeyCode pool[] = {keys::kEnter, keys::kEsc,  keys::kUp,
                                    keys::kDown,  keys::kLeft, keys::kRight,
                                    keys::kPgUp,  keys::kPgDn, {'x', 0x2D}};
  // The fixed seed makes the walk the same on every run, so a failure can be repeated.
  std::mt19937 random(669);
  double t = 1.0;
  for (int i = 0; i < 400; ++i) {
    pc.KeyAt(t, pool[random() % std::size(pool)]);
    // The gaps run from 0.05 to just under 0.3 s, so keys arrive at varying points of the player's
    // work.
    t += 0.05 + (random() % 100) / 400.0;
  }
  // The walk can end on any screen, so Ctrl-Break is sent a second later to end the program from
  // wherever it stands.
  pc.KeyAt(t + 1.0, platform::kCtrlBreak);
  const auto result = pc.Run(t + 30.0);
  // The program has to end by itself within the time limit, say goodbye as it does after EXIT, and
  // give back every block of DOS memory it took.
  EXPECT_FALSE(result.powered_off);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(pc.stdout_text().find("See ya!."), std::string::npos);
  EXPECT_EQ(pc.machine().dos_memory().AllocatedBlocks(), 0u);
}

}  // namespace
