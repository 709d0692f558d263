// LoadModule on any file through the emulated DOS, then a few seconds of playback on a 256 KiB
// card with the play-timer handler running, then FreePatterns. Every DOS block and handle comes
// back, and every row step plays a loaded pattern's row. One input in eight (by its length) plays
// with AntiClick on, whose ramp waits cost thousands of port reads per voice change; another
// one in eight is heard, mixed into a sink, where the others only move the voices on.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "gf1/memory_sink.h"
#include "host/menus/row_steps.h"
#include "playback/playback_data.h"
#include "shared/shared_data.h"
#include "support/playback_rig.h"

namespace {
constexpr platform::Nanoseconds kPlayTime = 2'000'000'000;
constexpr uint32_t kCardKib = 256;
constexpr int kProgramHandles = 15;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gf1::MemorySink sink;
  test_support::PlaybackRig rig(kCardKib);
  shared_ds.AntiClick = size % 8 == 0 ? 1 : 0;
  if (size % 8 == 1) rig.card().SetSink(&sink);
  const platform::Subscription row_steps =
      host::ListenToRowSteps(rig.machine(), [](platform::Nanoseconds, const RowStep& step) {
        FUZZ_CHECK(step.order <= playback_ds.PlayState.LastOrder);
        FUZZ_CHECK(playback_ds.ModuleHeader.OrderList[step.order] <
                   playback_ds.ModuleHeader.PatternCount);
        FUZZ_CHECK(step.row <= 63);
      });
  const std::vector<uint8_t> file(data, data + size);
  if (rig.LoadSong(file)) {
    FUZZ_CHECK(size >= 497);
    rig.Idle(kPlayTime);
  } else {
    FUZZ_CHECK(shared_ds.SongLoaded == 0 && shared_ds.PlayerHalted == 1);
    FUZZ_CHECK(rig.machine().dos_memory().AllocatedBlocks() == 0);
  }
  rig.ReleaseSong();
  FUZZ_CHECK(rig.machine().dos_memory().AllocatedBlocks() == 0);
  FUZZ_CHECK(rig.FreeFileHandles() == kProgramHandles);
  return 0;
}
