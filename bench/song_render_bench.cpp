// A whole song on the emulated PC, headless: the loader reads crystals.669 from the shared
// corpus through DOS, then the play-timer interrupt drives the sequencer and the driver, and the
// card renders every frame into a sink that drops it. The figure is machine seconds per wall
// second. The corpus folder comes from ZUNDA_CORPUS_DIR, or lies next to the source tree.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "card/card_memory.h"
#include "card/card_ports.h"
#include "card/card_reset.h"
#include "card/play_timer.h"
#include "dropping_sink.h"
#include "gf1/gf1_card.h"
#include "platform/machine.h"
#include "playback/module_loader.h"
#include "playback/sequencer.h"
#include "shared/shared_data.h"
#include "shell/data_segment.h"

namespace {

constexpr uint8_t kCardIrq = 5;
constexpr uint8_t kCardVector = 0x0D;
constexpr platform::Nanoseconds kSecond = 1'000'000'000;

std::filesystem::path CorpusDir() {
  const char* dir = std::getenv("ZUNDA_CORPUS_DIR");
  return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::path(ZUNDA_CORPUS_DIR);
}

void BM_SongRender(benchmark::State& state) {
  const std::filesystem::path corpus = CorpusDir();
  if (!std::filesystem::is_regular_file(corpus / "crystals.669")) {
    state.SkipWithError("crystals.669 not found: set ZUNDA_CORPUS_DIR");
    return;
  }
  const platform::Nanoseconds song_ns = state.range(0) * kSecond;
  double machine_seconds = 0;
  for (auto _ : state) {
    platform::MachineConfig config;
    config.drive_c = corpus;
    config.start_directory = corpus;
    platform::Machine machine(config);
    platform::MachineBinding binding(machine);
    bench::DroppingSink sink;
    gf1::Gf1Card card(machine.bus(), machine.scheduler(), machine.pic(), gf1::Gf1Config{});
    card.SetSink(&sink);
    ResetDataSegment();
    FillGusPorts(0x220);
    MeasureCardMemory();
    shared_ds.CardIrq = kCardIrq;
    shared_ds.PlayerHalted = 1;
    pc::SetVector(kCardVector, PlayTimerHandler);
    ResetCard();
    shared_ds.AntiClick = 1;
    std::strcpy(shared_ds.SongFileName, "CRYSTALS.669");
    if (!LoadModule()) {
      state.SkipWithError("crystals.669 did not load");
      return;
    }
    shared_ds.SongLoaded = 1;
    StartPlayTimer();
    shared_ds.PlayerHalted = 0;
    const platform::Nanoseconds end = machine.now() + song_ns;
    while (machine.now() < end) machine.WaitForEvent();
    card.RenderUpTo(machine.now());
    machine_seconds += static_cast<double>(song_ns) / kSecond;
    benchmark::DoNotOptimize(sink.frames());
  }
  state.counters["machine_s_per_s"] =
      benchmark::Counter(machine_seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SongRender)->ArgName("seconds")->Arg(104)->Unit(benchmark::kMillisecond);

}  // namespace
