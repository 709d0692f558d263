// The song the program plays, as the host watches it from the program's own state, whoever types
// the keys: songs it loads in two folders, one it refuses (which releases the song before it),
// the backdrop SCOPE opens, and a file opened while a song plays.
#include "host/controls/song_watch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "host/core/assembled_pc.h"
#include "host/core/bios_keys.h"
#include "host/headless/timeline.h"
#include "platform/pc.h"
#include "playback/module_builder.h"
#include "shell/program_main.h"
#include "support/temp_folder.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using platform::Nanoseconds;

constexpr Nanoseconds kMillisecond = 1'000'000;

std::vector<uint8_t> Song() {
  playback_test::ModuleBuilder b;
  b.samples.push_back(playback_test::Looped(playback_test::SampleBytes(2000, 3), 100, 1900));
  b.patterns[0].at(0, 0) = playback_test::Note(24, 0, 12);
  return b.Build();
}

TEST(SongWatchTest, TheSongsTheProgramHoldsAndNoOther) {
  test_support::TempFolder folder;
  folder.WriteFile("a.669", Song());
  std::vector<uint8_t> cut = Song();
  cut.resize(600);
  folder.WriteFile("bad.669", cut);
  folder.WriteFile("sub/b.669", Song());
  folder.WriteFile("backdrop.bmp", std::vector<uint8_t>(2000, 0));
  const fs::path root = fs::canonical(folder.path());

  PcOptions pc;
  pc.drive_c = root;
  AssembledPc assembled(pc, MachineConfigFor(pc, root, std::string("220,1,1,11,7"), std::cerr));
  platform::Machine& machine = assembled.machine();
  SongWatch watch(machine);
  Timeline timeline(machine.scheduler());
  // The selector lists SUB, A.669, BAD.669; in SUB: ".", "..", B.669.
  const std::vector<std::string> keys = {
      "Space", "Enter", "Down",  "Enter",                  // a.669
      "Open",                                              // a file opened while it plays
      "Enter", "Down",  "Down",  "Enter", "Esc",           // bad.669, refused
      "Right", "Right", "Enter", "Esc",   "Left", "Left",  // SCOPE and its backdrop
      "Enter", "Enter", "Down",  "Down",  "Enter"};        // sub/b.669
  Nanoseconds at = 300 * kMillisecond;
  for (const std::string& name : keys) {
    if (name == "Open") {
      timeline.Add(at, [] {
        uint16_t handle = 0;
        ASSERT_TRUE(dos::Open("BAD.669", &handle));
        dos::Close(handle);
      });
    } else {
      timeline.Add(at, [&machine, key = *KeyByName(name)] { machine.keyboard().Push(key); });
    }
    at += 300 * kMillisecond;
  }
  // Each song seen, once for each time it starts; "-" while none plays.
  std::vector<std::string> seen;
  std::optional<SongStart> last;
  for (Nanoseconds t = 0; t < at + 500 * kMillisecond; t += 5 * kMillisecond) {
    timeline.Add(t, [&] {
      const std::optional<SongStart>& song = watch.song();
      if (song == last) return;
      last = song;
      seen.push_back(song ? song->path.lexically_relative(root).string() : "-");
      if (song) {
        EXPECT_EQ(song->title, "built in a test");  // the builder's first line of text
        EXPECT_TRUE(song->anticlick);               // as the player starts
      }
    });
  }
  timeline.Start();
  machine.PowerOffAt(at + 500 * kMillisecond);
  machine.Run(ProgramMain);
  EXPECT_THAT(seen, testing::ElementsAre("a.669", "-", "sub/b.669"));
}

}  // namespace
}  // namespace host
