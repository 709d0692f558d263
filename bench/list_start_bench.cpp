// A play list as `zunda */*.669` gives it, songs by the thousand in 10 folders: from the
// command line's paths to the first row step of the first song, on a headless PC. Without
// pacing the figure is the host's own work before the song starts: every song's checks, the
// folders' listings (each folder once, however many songs it holds), the keys the list types
// and the load. bench/list-start-up times the live player against other players.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/assembled_pc.h"
#include "host/menus/play_list.h"
#include "host/menus/play_paths.h"
#include "host/menus/row_steps.h"
#include "shell/program_main.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 10;

// A song of one sample and one pattern of 64 rows: the 669 header (its marker, text, counts,
// order, tempo and break lists), the sample's record, the pattern, the sample's bytes.
std::string SmallSong() {
  constexpr size_t kHeader = 497;
  constexpr uint32_t kSampleBytes = 1000;
  std::string song(kHeader, '\0');
  song[0] = 'i';
  song[1] = 'f';
  song.replace(2, 10, "bench song");
  song[110] = 1;  // samples
  song[111] = 1;  // patterns
  std::fill(song.begin() + 113, song.begin() + 241, '\xFF');
  song[113] = 0;                                            // the order list: pattern 0
  std::fill(song.begin() + 241, song.begin() + 369, '\4');  // tempo
  std::fill(song.begin() + 369, song.begin() + 497, '\x3F');
  std::string record(25, '\0');
  record.replace(0, 10, "SAMPLE.WAV");
  const uint32_t fields[3] = {kSampleBytes, 0, 0xFFFFF};  // no loop
  for (int i = 0; i < 3; ++i) {
    for (int b = 0; b < 4; ++b) record[13 + i * 4 + b] = static_cast<char>(fields[i] >> (8 * b));
  }
  song += record;
  for (int slot = 0; slot < 64 * 8; ++slot) song += std::string("\x30\x0C\xFF", 3);
  for (uint32_t i = 0; i < kSampleBytes; ++i) song += static_cast<char>(i * 7);
  return song;
}

// `count` songs in kFolders folders, hard links to one file, made once and removed at exit.
class SongTree {
 public:
  explicit SongTree(int count) {
    std::string pattern = (fs::temp_directory_path() / "zunda-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    const fs::path song = root_ / "song.bin";
    std::ofstream(song, std::ios::binary) << SmallSong();
    for (int i = 0; i < count; ++i) {
      const fs::path folder = root_ / ("folder" + std::to_string(i % kFolders));
      fs::create_directories(folder);
      paths_.push_back(folder / ("song" + std::to_string(100000 + i / kFolders) + ".669"));
      fs::create_hard_link(song, paths_.back());
    }
  }
  ~SongTree() { fs::remove_all(root_); }
  SongTree(const SongTree&) = delete;
  SongTree& operator=(const SongTree&) = delete;

  const fs::path& root() const { return root_; }
  // As a shell's */*.669 gives them: folder by folder.
  std::vector<fs::path> Sorted() const {
    std::vector<fs::path> sorted = paths_;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }

 private:
  fs::path root_;
  std::vector<fs::path> paths_;
};

const SongTree& TreeOf(int count) {
  static std::map<int, std::unique_ptr<SongTree>> trees;
  auto& tree = trees[count];
  if (!tree) tree = std::make_unique<SongTree>(count);
  return *tree;
}

void BM_ListStartUp(benchmark::State& state) {
  const SongTree& tree = TreeOf(static_cast<int>(state.range(0)));
  host::PlayOptions play;
  play.paths = tree.Sorted();
  for (auto _ : state) {
    const host::StartPlan plan = host::PlanStart(play, tree.root());
    if (plan.songs.size() != play.paths.size()) state.SkipWithError("songs were left out");
    host::PcOptions pc;
    pc.drive_c = plan.drive_c;
    std::ostringstream notices;
    host::AssembledPc assembled(
        pc, host::MachineConfigFor(pc, plan.start_directory, std::string("220,1,1,11,7"), notices));
    platform::Machine& machine = assembled.machine();
    host::PlayList list(machine, plan.drive_c, plan.songs, false);
    bool started = false;
    const platform::Subscription first_step =
        host::ListenToRowSteps(machine, [&](platform::Nanoseconds, const RowStep&) {
          started = true;
          machine.PowerOffAt(machine.now());
        });
    list.Start();
    machine.Run(ProgramMain);
    if (!started) state.SkipWithError("the first song did not start");
  }
  state.counters["songs"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ListStartUp)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
