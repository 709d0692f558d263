// Songs named on the command line, played through the player's own menus on a headless PC: the
// row steps show which song plays (each test song has its own tempo).
#include "host/menus/play_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/controls/host_keys.h"
#include "host/core/assembled_pc.h"
#include "host/core/bios_keys.h"
#include "host/headless/timeline.h"
#include "host/menus/play_paths.h"
#include "host/menus/row_steps.h"
#include "platform/pc.h"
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
  std::vector<std::string> refusals;
  bool powered_off = false;
  uint8_t video_mode = 0;
};

// What is done to the list at a machine time (seconds).
using ListAction = std::pair<double, std::function<void(PlayList&)>>;

// The user's key (a character or a key name) at a machine time: the host's list keys (n, p, q)
// come to the list as its calls, as a live session makes them; the others as keys.
ListAction Key(double seconds, const std::string& name) {
  const platform::KeyCode key = name.size() == 1 ? *KeyForCharacter(name[0]) : *KeyByName(name);
  return {seconds, [key](PlayList& list) {
            const std::optional<HostAction> action = HostKeyReader().Read(key);
            if (!action) {
              list.TypeKey(key);
            } else if (action->command == HostCommand::kNext) {
              list.NextSong();
            } else if (action->command == HostCommand::kPrevious) {
              list.PreviousSong();
            } else if (action->command == HostCommand::kQuit) {
              list.Quit();
            }
          }};
}

// How the list is made.
struct ListSetup {
  bool repeat = false;
  PlayList::AtEnd at_end = PlayList::AtEnd::kExit;
  std::optional<uint64_t> shuffle;  // the seed of a shuffled list
  bool start = true;                // the list starts at power-on (else an action starts it)
};

class PlayListTest : public testing::Test {
 protected:
  // Plays `songs` (relative to the folder) until the program ends or `end`; `keys` are typed by
  // the user at their times.
  ListRun Play(const std::vector<fs::path>& songs, bool repeat, Nanoseconds end,
               const std::vector<std::pair<double, std::string>>& keys = {}) {
    std::vector<ListAction> actions;
    actions.reserve(keys.size());
    for (const auto& [seconds, name] : keys) actions.push_back(Key(seconds, name));
    return Run(songs, repeat, PlayList::AtEnd::kExit, end, actions);
  }

  ListRun Run(const std::vector<fs::path>& songs, bool repeat, PlayList::AtEnd at_end,
              Nanoseconds end, const std::vector<ListAction>& actions) {
    return Run(PlanOf(songs), ListSetup{repeat, at_end, {}}, end, actions);
  }

  // The songs as the command line's plan holds them, in a drive C: that is the test's folder.
  StartPlan PlanOf(const std::vector<fs::path>& songs) const {
    StartPlan plan;
    plan.drive_c = fs::canonical(folder_.path());
    for (const fs::path& song : songs) plan.songs.push_back(plan.drive_c / song);
    plan.start_directory = plan.songs.front().parent_path();
    return plan;
  }

  ListRun Run(const StartPlan& plan, const ListSetup& setup, Nanoseconds end,
              const std::vector<ListAction>& actions = {}) {
    PcOptions pc;
    pc.drive_c = plan.drive_c;
    AssembledPc assembled(
        pc, MachineConfigFor(pc, plan.start_directory, std::string("220,1,1,11,7"), std::cerr));
    platform::Machine& machine = assembled.machine();
    ListRun run;
    PlayList list(machine, plan.drive_c, plan.songs, setup.repeat, setup.at_end);
    if (setup.shuffle) list.Shuffle(*setup.shuffle);
    list.OnRefusal([&run](const std::string& line) { run.refusals.push_back(line); });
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
    if (setup.start) list.Start();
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

TEST_F(PlayListTest, ASongInADotFolderOrADeepFolderPlays) {
  fs::path deep = "songs";
  for (int i = 0; i < 8; ++i) deep /= "folder_" + std::to_string(i);  // 78 characters of DOS path
  for (const fs::path& song : {fs::path(".music/one.669"), deep / "one.669"}) {
    SCOPED_TRACE(song);
    folder_.WriteFile(song, Song(2, 4));
    PlayOptions named;
    named.paths = {folder_.path() / song};
    const StartPlan plan = PlanStart(named, folder_.path());
    ASSERT_EQ(plan.songs.size(), 1u);
    const ListRun run = Run(plan, ListSetup{}, 10 * kSecond);
    EXPECT_THAT(run.tempos, testing::ElementsAre(2));
    EXPECT_FALSE(run.powered_off);
  }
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

TEST_F(PlayListTest, PGoesBackAndQEndsThePlayerThroughItsShutdown) {
  folder_.WriteFile("one.669", Song(2, 64));  // about four seconds each
  folder_.WriteFile("two.669", Song(3, 64));
  const ListRun back = Play({"one.669", "two.669"}, false, 8 * kSecond, {{0.5, "n"}, {1.5, "P"}});
  EXPECT_THAT(back.tempos, testing::ElementsAre(2, 3, 2, 3));
  // p on the first song plays it again from its start: the next song comes that much later.
  const ListRun again =
      Play({"one.669", "two.669"}, false, 8 * kSecond, {{0.5, "n"}, {1.5, "P"}, {2.5, "p"}});
  EXPECT_THAT(again.tempos, testing::ElementsAre(2, 3, 2, 3));
  ASSERT_EQ(back.starts.size(), 4u);
  ASSERT_EQ(again.starts.size(), 4u);
  EXPECT_GT(back.starts[2], kSecond * 3 / 2);
  EXPECT_GT(again.starts[3], back.starts[3] + kSecond * 3 / 4);

  const ListRun quit = Play({"one.669", "two.669"}, false, 3 * kSecond, {{0.5, "q"}});
  EXPECT_THAT(quit.tempos, testing::ElementsAre(2));
  EXPECT_FALSE(quit.powered_off);  // the program ended, long before the song would have
}

TEST_F(PlayListTest, ShuffleGivesEachRoundItsOwnOrder) {
  folder_.WriteFile("one.669", Song(2, 4));
  folder_.WriteFile("two.669", Song(3, 4));
  folder_.WriteFile("three.669", Song(4, 4));
  folder_.WriteFile("four.669", Song(5, 4));
  const std::vector<int> named{2, 3, 4, 5};
  std::set<std::vector<int>> rounds;
  for (const uint64_t seed : {1u, 2u, 3u}) {
    const ListRun run = Run(PlanOf({"one.669", "two.669", "three.669", "four.669"}),
                            ListSetup{true, PlayList::AtEnd::kExit, seed}, 6 * kSecond);
    ASSERT_GE(run.tempos.size(), 8u);
    for (const size_t start : {0u, 4u}) {
      std::vector<int> round(run.tempos.begin() + start, run.tempos.begin() + start + 4);
      rounds.insert(round);
      std::sort(round.begin(), round.end());
      EXPECT_EQ(round, named) << "seed " << seed;  // every song once a round
    }
  }
  rounds.erase(named);
  EXPECT_GE(rounds.size(), 3u);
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

TEST_F(PlayListTest, AFileTheProgramOpensIsNoLoadOfTheUsers) {
  folder_.WriteFile("one.669", Song(2, 16));
  folder_.WriteFile("two.669", Song(3, 4));
  // As a screen of the program might: a file opened and closed while the main screen shows.
  const auto open_a_file = [](PlayList&) {
    uint16_t handle = 0;
    ASSERT_TRUE(dos::Open("ONE.669", &handle));
    dos::Close(handle);
  };
  const ListRun run = Run({"one.669", "two.669"}, false, PlayList::AtEnd::kExit, 8 * kSecond,
                          {{0.5, open_a_file}, Key(0.6, "Right"), Key(0.7, "Left")});
  EXPECT_THAT(run.tempos, testing::ElementsAre(2, 3));
  EXPECT_FALSE(run.powered_off);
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
  ASSERT_EQ(run.refusals.size(), 1u);
  EXPECT_THAT(run.refusals[0], testing::EndsWith("bad.669: the player's file selector did not "
                                                 "load it"));
}

TEST_F(PlayListTest, AListStartedWhileTheIntroWaitsForItsKeyTypesIt) {
  folder_.WriteFile("one.669", Song(2, 4));
  folder_.WriteFile("two.669", Song(3, 4));
  const ListRun run =
      Run(PlanOf({"one.669", "two.669"}), ListSetup{false, PlayList::AtEnd::kPlayOn, {}, false},
          3 * kSecond, {{1.0, [](PlayList& list) { list.Start(1); }}});
  EXPECT_THAT(run.tempos, testing::ElementsAre(3));
  ASSERT_EQ(run.starts.size(), 1u);
  EXPECT_GT(run.starts[0], kSecond);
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
