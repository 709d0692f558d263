// Sample data onto the card, the way the loader puts it there: the driver's upload loop (five
// port accesses a byte) on the emulated PC with the card on its bus, and a whole song's load
// (file, patterns, samples) from the shared corpus. Figures are host ns per sample byte.
// The corpus folder comes from ZUNDA_CORPUS_DIR, or lies next to the source tree.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "card/card_data.h"
#include "card/card_memory.h"
#include "card/card_ports.h"
#include "card/card_reset.h"
#include "dropping_sink.h"
#include "gf1/gf1_card.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "playback/module_loader.h"
#include "playback/pattern_limits.h"
#include "playback/playback_data.h"
#include "playback/sample_layout.h"
#include "shared/shared_data.h"
#include "shell/data_segment.h"

namespace {

constexpr uint16_t kBlockBytes = 50000;  // the loader's transfer buffer

std::filesystem::path CorpusDir() {
  const char* dir = std::getenv("ZUNDA_CORPUS_DIR");
  return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::path(ZUNDA_CORPUS_DIR);
}

// A PC with the card, reset by the driver as the player does before it loads a song; the card
// renders into a sink that drops the frames, as during a render.
class CardPc {
 public:
  explicit CardPc(const std::filesystem::path& drive_c)
      : machine_(Config(drive_c)),
        binding_(machine_),
        card_(machine_.bus(), machine_.scheduler(), machine_.pic(), gf1::Gf1Config{}) {
    card_.SetSink(&sink_);
    ResetDataSegment();
    FillGusPorts(0x220);
    MeasureCardMemory();
    ResetCard();
  }

 private:
  static platform::MachineConfig Config(const std::filesystem::path& drive_c) {
    platform::MachineConfig config;
    config.drive_c = drive_c;
    config.start_directory = drive_c;
    return config;
  }

  platform::Machine machine_;
  platform::MachineBinding binding_;
  bench::DroppingSink sink_;
  gf1::Gf1Card card_;
};

void BM_UploadSampleBlock(benchmark::State& state) {
  CardPc pc(std::filesystem::temp_directory_path());
  uint16_t segment = 0;
  if (!dos::Allocate(kBlockBytes / 16 + 1, &segment)) {
    state.SkipWithError("no DOS block for the buffer");
    return;
  }
  const pc::FarPtr buffer{segment, 0};
  for (uint16_t i = 0; i < kBlockBytes; ++i) {
    pc::PokeByte(buffer + i, static_cast<uint8_t>(i * 7));
  }
  uint32_t address = 0;
  for (auto _ : state) {
    UploadSampleBlock(buffer, kBlockBytes, address);
    address = (address + kBlockBytes) % (SilentAddress() - kBlockBytes);
  }
  state.counters["ns_per_byte"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBlockBytes,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlockBytes);
}
BENCHMARK(BM_UploadSampleBlock)->Unit(benchmark::kMicrosecond);

// The same upload with the card's 14 voices stopped where an earlier song left them, spread
// over card memory: a stopped voice still sounds the byte under it, so those bytes are the
// ones an upload must not change before the frames due are rendered.
void BM_UploadUnderStoppedVoices(benchmark::State& state) {
  CardPc pc(std::filesystem::temp_directory_path());
  for (uint8_t v = 0; v < 14; ++v) {
    const uint32_t address = 0x1000 + v * 0x12345u;
    pc::OutByte(card_ds.GusPorts.VoiceSelectPort, v);
    pc::OutByte(card_ds.GusPorts.RegisterSelectPort, 0x0A);
    pc::OutWord(card_ds.GusPorts.DataLowPort, static_cast<uint16_t>(address >> 7));
    pc::OutByte(card_ds.GusPorts.RegisterSelectPort, 0x0B);
    pc::OutWord(card_ds.GusPorts.DataLowPort, static_cast<uint16_t>(address << 9));
  }
  uint16_t segment = 0;
  if (!dos::Allocate(kBlockBytes / 16 + 1, &segment)) {
    state.SkipWithError("no DOS block for the buffer");
    return;
  }
  const pc::FarPtr buffer{segment, 0};
  uint32_t address = 0;
  for (auto _ : state) {
    UploadSampleBlock(buffer, kBlockBytes, address);
    address = (address + kBlockBytes) % (SilentAddress() - kBlockBytes);
  }
  state.counters["ns_per_byte"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBlockBytes,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UploadUnderStoppedVoices)->Unit(benchmark::kMicrosecond);

// The bytes of sample data in the loaded song's file: what follows its records and patterns.
uint64_t SampleBytes() {
  const ModuleHeaderRecord& h = playback_ds.ModuleHeader;
  return playback_ds.ModuleFileSize - sizeof(ModuleHeaderRecord) -
         uint64_t{sizeof(SampleRecordBytes)} * h.SampleCount -
         uint64_t{kPatternBytes} * h.PatternCount;
}

void BM_LoadModule(benchmark::State& state, const char* song) {
  const std::filesystem::path source = CorpusDir() / song;
  if (!std::filesystem::is_regular_file(source)) {
    state.SkipWithError("song not found: set ZUNDA_CORPUS_DIR");
    return;
  }
  // The song under an 8.3 name of its own, in a folder of its own.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("card_upload_bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(source, folder / "SONG.669",
                             std::filesystem::copy_options::overwrite_existing);
  {
    CardPc pc(folder);
    std::strcpy(shared_ds.SongFileName, "SONG.669");
    uint64_t bytes = 0;
    for (auto _ : state) {
      if (!LoadModule()) {
        state.SkipWithError("the song did not load");
        break;
      }
      bytes += SampleBytes();
      FreePatterns();
    }
    state.counters["ns_per_sample_byte"] = benchmark::Counter(
        static_cast<double>(bytes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK_CAPTURE(BM_LoadModule, sonic_boom, "sonic_boom.669")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadModule, remix, "remix-1.2.669")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
