// The song the player loaded, seen from its file selector whoever types the keys: songs it
// loads in two folders, one it refuses, and the backdrop SCOPE opens.
#include "host/menus/loaded_song.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "host/core/assembled_pc.h"
#include "host/core/bios_keys.h"
#include "host/headless/timeline.h"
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

TEST(LoadedSongTest, TheSongsThePlayerLoadsThroughItsSelectorAndNoOther) {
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
  LoadedSongWatch watch(machine);
  std::vector<fs::path> loaded;
  Timeline timeline(machine.scheduler());
  // The selector lists SUB, A.669, BAD.669; in SUB: ".", "..", B.669.
  const std::vector<std::string> keys = {
      "Space", "Enter", "Down",  "Enter",                  // a.669
      "Enter", "Down",  "Down",  "Enter", "Esc",           // bad.669, refused
      "Right", "Right", "Enter", "Esc",   "Left", "Left",  // SCOPE and its backdrop
      "Enter", "Enter", "Down",  "Down",  "Enter"};        // sub/b.669
  Nanoseconds at = 300 * kMillisecond;
  for (const std::string& name : keys) {
    timeline.Add(at, [&machine, key = *KeyByName(name)] { machine.keyboard().Push(key); });
    at += 300 * kMillisecond;
  }
  for (Nanoseconds t = 0; t < at + 500 * kMillisecond; t += 5 * kMillisecond) {
    timeline.Add(t, [&] {
      if (auto song = watch.Update()) loaded.push_back(*song);
    });
  }
  timeline.Start();
  machine.PowerOffAt(at + 500 * kMillisecond);
  machine.Run(ProgramMain);
  EXPECT_THAT(loaded, testing::ElementsAre(root / "a.669", root / "sub" / "b.669"));
}

}  // namespace
}  // namespace host
