// The file selector's list of a large folder, as FILE builds it (both directory searches through
// DOS), and opening one file of it by its listed name: plain 8.3 names by the hundred thousand,
// and long names sharing their first characters (every one an alias NAME~N.669), with their
// number at the end or early on.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/machine.h"
#include "platform/pc.h"
#include "screens/file_selector.h"
#include "screens/screen_data.h"
#include "shell/data_segment.h"

namespace {

namespace fs = std::filesystem;

enum class Names { kPlain, kLongAndSimilar, kNumberedFirst };

std::string HostName(Names names, int i) {
  char name[64];
  if (names == Names::kPlain) {
    std::snprintf(name, sizeof name, "S%07d.669", i);
  } else if (names == Names::kLongAndSimilar) {
    std::snprintf(name, sizeof name, "Symphony of the night, take %05d.669", i);
  } else {
    std::snprintf(name, sizeof name, "Take %05d of the night.669", i);
  }
  return name;
}

// A folder of `count` empty files, made once per shape and size and removed at exit.
class Folder {
 public:
  Folder(Names names, int count) {
    std::string pattern = (fs::temp_directory_path() / "zunda-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    for (int i = 0; i < count; ++i) {
      const int fd = open((path_ / HostName(names, i)).c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd < 0) std::abort();
      close(fd);
    }
  }
  ~Folder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const Folder& FolderOf(Names names, int count) {
  static std::map<std::pair<Names, int>, std::unique_ptr<Folder>> folders;
  auto& folder = folders[{names, count}];
  if (!folder) folder = std::make_unique<Folder>(names, count);
  return *folder;
}

// A machine on the folder with the program's data segment and file list as the player has them.
class Player {
 public:
  explicit Player(const fs::path& folder) : machine_(Config(folder)), binding_(machine_) {
    ResetDataSegment();
    uint16_t segment = 0;
    dos::Allocate(1689, &segment);
    screen_ds.FileList = pc::FarPtr{segment, 0};
  }

 private:
  static platform::MachineConfig Config(const fs::path& folder) {
    platform::MachineConfig config;
    config.drive_c = folder;
    config.start_directory = folder;
    return config;
  }
  platform::Machine machine_;
  platform::MachineBinding binding_;
};

void ListFolder(benchmark::State& state, Names names) {
  const int count = static_cast<int>(state.range(0));
  Player player(FolderOf(names, count).path());
  for (auto _ : state) {
    BuildFileList();
    benchmark::DoNotOptimize(screen_ds.FileCount);
  }
  state.counters["entries"] = count;
}

void BM_ListPlainNames(benchmark::State& state) {
  ListFolder(state, Names::kPlain);
}
BENCHMARK(BM_ListPlainNames)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_ListLongSimilarNames(benchmark::State& state) {
  ListFolder(state, Names::kLongAndSimilar);
}
BENCHMARK(BM_ListLongSimilarNames)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// Long names whose number comes early: their aliases keep fewer and fewer of the same
// characters as the tails grow, so names of many stems draw on the same aliases.
void BM_ListNumberedNames(benchmark::State& state) {
  ListFolder(state, Names::kNumberedFirst);
}
BENCHMARK(BM_ListNumberedNames)->Arg(10'000)->Arg(66'000)->Unit(benchmark::kMillisecond);

// Loading a song opens it by name: the last of the long similar names, by its alias.
void BM_OpenLastOfLongSimilarNames(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Player player(FolderOf(Names::kLongAndSimilar, count).path());
  dos::FindRecord record{};
  dos::SetTransferArea(&record);
  std::string name;
  for (bool found = dos::FindFirst("*.669", 0x20); found; found = dos::FindNext()) {
    name = record.name;
  }
  for (auto _ : state) {
    uint16_t handle = 0;
    if (!dos::Open(name.c_str(), &handle)) state.SkipWithError("the listed name does not open");
    dos::Close(handle);
  }
}
BENCHMARK(BM_OpenLastOfLongSimilarNames)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
