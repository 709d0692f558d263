// One PC-timer tick of the live displays with everything redrawn: the eight bars, the ten
// pattern lines with a note in every slot (so eight sample names), and the position box.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>

#include "platform/machine.h"
#include "platform/pc.h"
#include "playback/playback_data.h"
#include "screens/live_displays.h"
#include "screens/song_panel.h"
#include "shared/shared_data.h"
#include "shell/data_segment.h"

namespace {

void SetUpSong() {
  ModuleHeaderRecord& h = playback_ds.ModuleHeader;
  h.Magic = 0x6669;
  h.SampleCount = 64;
  h.PatternCount = 1;
  std::memset(h.OrderList, 0xFF, sizeof(h.OrderList));
  // Sixteen orders, 0 to 15, all play pattern 0; the rest of the list stays 0xFF.
  std::memset(h.OrderList, 0, 16);
  playback_ds.PlayState.LastOrder = 15;
  for (auto& sample : shared_ds.SampleInfo) std::memcpy(sample.Name, "benchmark.smp", 13);
  uint16_t segment = 0;
  // 64 rows of 8 three-byte slots take 1536 bytes, 96 paragraphs; one more is requested.
  dos::Allocate(1536 / 16 + 1, &segment);
  playback_ds.PatternTable[0] = pc::FarPtr{segment, 0};
  uint8_t* slots = pc::Bytes(playback_ds.PatternTable[0]);
  // Slot 17, for example, gets the bytes 0x44, 0x11 and 0x51; the modulo keeps each value within
  // its bit field.
  for (int i = 0; i < 64 * 8; ++i) {
    slots[3 * i] = static_cast<uint8_t>((i % 60) << 2);
    slots[3 * i + 1] = static_cast<uint8_t>(((i % 16) << 4) | (i % 16));
    slots[3 * i + 2] = static_cast<uint8_t>(((i % 6) << 4) | (i % 16));
  }
}

void BM_DisplayTickFullRedraw(benchmark::State& state) {
  platform::MachineConfig config;
  config.drive_c = std::filesystem::temp_directory_path();
  platform::Machine machine(config);
  platform::MachineBinding binding(machine);
  ResetDataSegment();
  // Vector 08h is the PC timer's interrupt; the handler is not installed there, as the loop calls
  // it directly.
  shared_ds.OldTimerVector = pc::GetVector(0x08);
  SetUpSong();
  ShowSongPanel();
  shared_ds.PlayerHalted = 0;
  shared_ds.DisplayMode = 1;
  uint8_t order = 0;
  for (auto _ : state) {
    // The order changes on every pass, wrapping from 15 to 0, while the pattern stays the same.
    playback_ds.PlayState.OrderIndex = order = static_cast<uint8_t>((order + 1) % 16);
    playback_ds.PlayState.RowOffset = 32 * 24;
    // No row offset in the 1536-byte pattern equals 0xFFFF, so the shown row differs from row 32
    // set above.
    shared_ds.ShownRow = 0xFFFF;
    std::memset(shared_ds.ChannelLevels, 19, sizeof(shared_ds.ChannelLevels));
    // Lives until the end of the pass, so it covers the whole handler call.
    pc::InterruptsOff interrupt_entry;
    DisplayTimerHandler();
  }
  benchmark::DoNotOptimize(pc::PeekByte(pc::FarPtr{0xB900, 0}));
}
BENCHMARK(BM_DisplayTickFullRedraw);

}  // namespace

BENCHMARK_MAIN();
