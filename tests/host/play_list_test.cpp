// Songs named on the command line, played through the player's own menus on a headless PC: the
// row steps show which song plays (each test song has its own tempo).
#include "host/menus/play_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "host/core/assembled_pc.h"
#include "host/core/bios_keys.h"
#include "host/headless/timeline.h"
#include "host/menus/row_steps.h"
#include "playback/module_builder.h"
#include "shell/program_main.h"
#include "support/temp_folder.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using platform::Nanoseconds;
using playback_test::ModuleBuilder;

constexpr Nanoseconds kSecond = 1'000'000'000;

// A song of `rows` rows at `tempo`, looping from its start.
std::vector<uint8_t> Song(uint8_t tempo, int rows) {
  ModuleBuilder b;
  b.samples.push_back(playback_test::Looped(playback_test::SampleBytes(2000, 3), 100, 1900));
  b.tempo_list[0] = tempo;
  b.break_list[0] = static_cast<uint8_t>(rows - 1);
  for (int r = 0; r < rows; ++r) b.patterns[0].at(r, 0) = playback_test::Note(24, 0, 12);
  return b.Build();
}

struct ListRun {
  std::vector<int> tempos;          // of the row steps, each run of one tempo once
  std::vector<Nanoseconds> starts;  // the first step of each run
  bool powered_off = false;
  uint8_t video_mode = 0;
};

// What is done to the list at a machine time (seconds).
using ListAction = std::pair<double, std::function<void(PlayList&)>>;

class PlayListTest : public testing::Test {
 protected:
  // Plays `songs` (relative to the folder) until the program ends or `end`; `keys` are typed by
  // the user at their times.
  ListRun Play(const std::vector<fs::path>& songs, bool repeat, Nanoseconds end,
               const std::vector<std::pair<double, std::string>>& keys = {}) {
    std::vector<ListAction> actions;
    for (const auto& [seconds, name] : keys) {
      const platform::KeyCode key = name.size() == 1 ? *KeyForCharacter(name[0]) : *KeyByName(name);
      actions.emplace_back(seconds, [key](PlayList& list) { list.TypeKey(key); });
    }
    return Run(songs, repeat, PlayList::AtEnd::kExit, end, actions);
  }

  ListRun Run(const std::vector<fs::path>& songs, bool repeat, PlayList::AtEnd at_end,
              Nanoseconds end, const std::vector<ListAction>& actions) {
    PcOptions pc;
    pc.drive_c = folder_.path();
    std::vector<fs::path> paths;
    paths.reserve(songs.size());
    for (const fs::path& song : songs) paths.push_back(fs::canonical(folder_.path()) / song);
    AssembledPc assembled(pc, MachineConfigFor(pc, paths.front().parent_path(),
                                               std::string("220,1,1,11,7"), std::cerr));
    platform::Machine& machine = assembled.machine();
    ListRun run;
    PlayList list(machine, fs::canonical(folder_.path()), paths, repeat, at_end);
    const platform::Subscription tempos =
        ListenToRowSteps(machine, [&run](Nanoseconds time, const RowStep& step) {
          if (!run.tempos.empty() && run.tempos.back() == step.tempo) return;
          run.tempos.push_back(step.tempo);
          run.starts.push_back(time);
        });
    Timeline timeline(machine.scheduler());
    for (const ListAction& action : actions) {
      timeline.Add(static_cast<Nanoseconds>(action.first * kSecond),
                   [&list, &action] { action.second(list); });
    }
    list.Start();
    timeline.Start();
    machine.PowerOffAt(end);
    const platform::Machine::RunResult result = machine.Run(ProgramMain);
    run.powered_off = result.powered_off;
    run.video_mode = machine.vga().mode();
    return run;
  }

  fs::path SongPath(const fs::path& song) { return fs::canonical(folder_.path()) / song; }

  test_support::TempFolder folder_;
};

TEST_F(PlayListTest, SongsPlayOnceThroughEachWithoutAKeyAndThePlayerLeavesThroughExit) {
  folder_.WriteFile("a/one.669", Song(2, 4));
  folder_.WriteFile("b/deep/two.669", Song(3, 4));
  folder_.WriteFile("a/three.669", Song(4, 4));
  const ListRun run = Play({"a/one.669", "b/deep/two.669", "a/three.669"}, false, 60 * kSecond);
  EXPECT_THAT(run.tempos, testing::ElementsAre(2, 3, 4));
  EXPECT_FALSE(run.powered_off);
}

TEST_F(PlayListTest, RepeatCyclesTheList) {
  folder_.WriteFile("one.669", Song(2, 4));
  folder_.WriteFile("two.669", Song(3, 4));
  const ListRun run = Play({"one.669", "two.669"}, true, 8 * kSecond);
  ASSERT_GE(run.tempos.size(), 4u);
  EXPECT_THAT(std::vector<int>(run.tempos.begin(), run.tempos.begin() + 4),
              testing::ElementsAre(2, 3, 2, 3));
  EXPECT_TRUE(run.powered_off);
}

TEST_F(PlayListTest, NextSongMovesOnAtOnce) {
  folder_.WriteFile("one.669", Song(2, 64));  // about four seconds
  folder_.WriteFile("two.669", Song(3, 4));
  const ListRun run = Run({"one.669", "two.669"}, false, PlayList::AtEnd::kExit, 3 * kSecond,
                          {{0.5, [](PlayList& list) { list.NextSong(); }}});
  EXPECT_THAT(run.tempos, testing::ElementsAre(2, 3));
  EXPECT_FALSE(run.powered_off);
}

TEST_F(PlayListTest, ASongLoadedByHandEndsTheList) {
  folder_.WriteFile("one.669", Song(2, 64));
  folder_.WriteFile("two.669", Song(3, 4));
  folder_.WriteFile("three.669", Song(4, 4));
  // FILE is chosen after the list's load; three.669 is the second entry.
  const ListRun run = Play({"one.669", "two.669"}, false, 8 * kSecond,
                           {{0.5, "Enter"}, {0.6, "Down"}, {0.7, "Enter"}});
  EXPECT_THAT(run.tempos, testing::ElementsAre(2, 4));
  EXPECT_TRUE(run.powered_off);  // three.669 plays on: the player is the user's
}

TEST_F(PlayListTest, UnderScopeTheListGoesOnAndScopeComesBack) {
  folder_.WriteFile("one.669", Song(2, 16));  // about one second
  folder_.WriteFile("two.669", Song(3, 64));
  const ListRun run = Play({"one.669", "two.669"}, false, 4 * kSecond,
                           {{0.3, "Right"}, {0.4, "Right"}, {0.5, "Enter"}});
  EXPECT_THAT(run.tempos, testing::ElementsAre(2, 3));
  EXPECT_EQ(run.video_mode, 0x13);
}

TEST_F(PlayListTest, InAnotherScreenTheSongPlaysOnUntilTheUserIsBack) {
  folder_.WriteFile("one.669", Song(2, 4));  // about a third of a second
  folder_.WriteFile("two.669", Song(3, 4));
  const ListRun run = Play({"one.669", "two.669"}, false, 6 * kSecond,
                           {{0.1, "Right"}, {0.2, "Enter"}, {2.0, "Esc"}});
  EXPECT_THAT(run.tempos, testing::ElementsAre(2, 3));
  ASSERT_EQ(run.starts.size(), 2u);
  EXPECT_GT(run.starts[1], 2 * kSecond);
  EXPECT_FALSE(run.powered_off);
}

TEST_F(PlayListTest, ASongThePlayerRefusesIsLeftOut) {
  folder_.WriteFile("one.669", Song(2, 4));
  std::vector<uint8_t> cut = Song(5, 4);
  cut.resize(600);  // checked when the list began; cut since
  folder_.WriteFile("bad.669", cut);
  folder_.WriteFile("two.669", Song(3, 4));
  const ListRun run = Play({"one.669", "bad.669", "two.669"}, true, 6 * kSecond);
  ASSERT_GE(run.tempos.size(), 4u);
  EXPECT_THAT(std::vector<int>(run.tempos.begin(), run.tempos.begin() + 4),
              testing::ElementsAre(2, 3, 2, 3));
}

// The web page's list: it ends on its last song playing on, takes songs as they come and plays
// any of them on request, from the main menu, from SCOPE, or after the user left it through FILE.
TEST_F(PlayListTest, AListThatPlaysOnTakesSongsAndPlaysAnyOfThemOnRequest) {
  folder_.WriteFile("one.669", Song(2, 4));
  folder_.WriteFile("two.669", Song(3, 4));
  folder_.WriteFile("three.669", Song(4, 4));
  const std::vector<ListAction> actions = {
      {1.5, [this](PlayList& list) { list.Add(SongPath("two.669")); }},
      {1.6, [](PlayList& list) { list.PlayFrom(1); }},
      {3.0, [](PlayList& list) { list.PlayFrom(0); }},
      // FILE, Down to three.669 (the selector lists one, three, two), Enter.
      {4.0, [](PlayList& list) { list.TypeKey(KeyFor(kKeyEnter)); }},
      {4.1, [](PlayList& list) { list.TypeKey(KeyFor(kKeyDown)); }},
      {4.2, [](PlayList& list) { list.TypeKey(KeyFor(kKeyEnter)); }},
      {5.5, [](PlayList& list) { list.PlayFrom(1); }},
  };
  const ListRun run = Run({"one.669"}, false, PlayList::AtEnd::kPlayOn, 7 * kSecond, actions);
  // one, two on request, one again and two after it, three by hand, two on request.
  EXPECT_THAT(run.tempos, testing::ElementsAre(2, 3, 2, 3, 4, 3));
  EXPECT_TRUE(run.powered_off);  // the last song played on
}

}  // namespace
}  // namespace host
