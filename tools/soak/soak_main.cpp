// Soak run: hours of machine time on one emulated PC with the card, the foreground doing what
// a user's keys make the program do, at random: load a song of the corpus (or a generated one),
// move one order entry back or forward, flip AntiClick, show the sample-information and info
// screens and return to the main screen, switch to mode 13h and back. After every step the
// DOS arena holds exactly the song's pattern blocks and every file handle is free; at the end
// the song is released and nothing is held. Prints the machine time, the wall time and the
// resident memory at the start and the end; exit status 1 on any fault.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "module_builder.h"
#include "platform/pc.h"
#include "screens/screen_image.h"
#include "shell/data_segment.h"
#include "support/card_rig.h"

namespace {

namespace fs = std::filesystem;
using platform::Nanoseconds;

constexpr Nanoseconds kMillisecond = 1'000'000;
constexpr Nanoseconds kMinute = 60'000 * kMillisecond;
constexpr int kProgramHandles = 15;
constexpr uint8_t kMainScreen = 1;
constexpr uint8_t kSampleInfoScreen = 2;
constexpr uint8_t kFirstInfoPage = 3;
constexpr uint8_t kInfoPages = 16;

struct Song {
  std::string name;
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Songs made here: one with slides and vibrato over two patterns, one whose samples overflow
// the card, one cut inside its patterns (refused).
std::vector<Song> GeneratedSongs() {
  using namespace playback_test;
  ModuleBuilder effects;
  effects.samples = {Looped(SampleBytes(4000, 1), 200, 3900), OneShot(SampleBytes(2500, 2))};
  effects.patterns.resize(2);
  for (int row = 0; row < 64; row += 2) {
    for (int c = 0; c < 8; ++c) {
      effects.patterns[row % 4 / 2].at(row, c) =
          Note(static_cast<uint8_t>(10 + (row + c) % 40), c % 2, 10 + c % 6,
               static_cast<uint8_t>((row + c) % 6), static_cast<uint8_t>(row % 16));
    }
  }
  effects.orders = {0, 1, 1, 0};
  effects.loop_order = 1;
  effects.tempo_list[0] = 2;
  effects.tempo_list[1] = 5;
  ModuleBuilder big;
  big.samples = {OneShot(SampleBytes(300'000, 3)), Looped(SampleBytes(90'000, 4), 0, 80'000)};
  big.patterns[0].at(0, 0) = Note(30, 0, 15);
  big.patterns[0].at(8, 1) = Note(40, 1, 15);
  std::vector<uint8_t> cut = effects.Build();
  cut.resize(497 + 2 * 25 + 1000);
  return {{"generated effects", effects.Build()},
          {"generated big", big.Build()},
          {"generated cut", cut}};
}

// A figure of /proc/self/status in KiB: VmRSS (resident now) or VmHWM (the peak).
long StatusKib(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
  }
  return 0;
}

long ResidentKib() {
  return StatusKib("VmRSS");
}
long PeakResidentKib() {
  return StatusKib("VmHWM");
}

class Soak {
 public:
  Soak(std::vector<Song> songs, uint32_t seed) : songs_(std::move(songs)), random_(seed) {}

  // rss_growth_limit_kib: the most the resident memory may grow from the first load to the end
  // (0: not checked; sanitizers keep freed memory in quarantine).
  bool Run(Nanoseconds machine_time, long rss_growth_limit_kib) {
    const Nanoseconds end = rig_.machine().now() + machine_time;
    while (rig_.machine().now() < end && faults_ == 0) {
      Step();
      rig_.Idle(std::uniform_int_distribution<Nanoseconds>(50, 4000)(random_) * kMillisecond);
      Check();
      if (rss_start_kib_ == 0 && loads_ > 0) rss_start_kib_ = ResidentKib();
    }
    rig_.ReleaseSong();
    if (rig_.machine().dos_memory().AllocatedBlocks() != 0) Fault("blocks held at the end");
    const long growth = ResidentKib() - rss_start_kib_;
    if (rss_growth_limit_kib > 0 && growth > rss_growth_limit_kib) {
      Fault("resident memory grew by " + std::to_string(growth) + " KiB");
    }
    return faults_ == 0;
  }

  void Report(double wall_seconds) {
    std::printf("machine time   %.3f h\n", static_cast<double>(rig_.machine().now()) / 3.6e12);
    std::printf("wall time      %.1f s\n", wall_seconds);
    std::printf("loads          %d played, %d refused\n", loads_, refusals_);
    std::printf("steps          %d (%d order moves, %d AntiClick flips, %d screens, %d mode 13h)\n",
                steps_, moves_, flips_, screens_, scopes_);
    std::printf("resident       %ld KiB after the first load, %ld KiB at the end, peak %ld KiB\n",
                rss_start_kib_, ResidentKib(), PeakResidentKib());
    std::printf("faults         %d\n", faults_);
  }

 private:
  void Step() {
    ++steps_;
    switch (std::uniform_int_distribution<int>(0, 9)(random_)) {
      case 0:
      case 1:
        Load();
        break;
      case 2:
      case 3:
      case 4:
        MoveOrder();
        break;
      case 5:
        ds.AntiClick ^= 1;
        ++flips_;
        break;
      case 6:
      case 7:
        ShowScreenAndReturn();
        break;
      default:
        Mode13AndBack();
        break;
    }
  }

  void Load() {
    const Song& song = songs_[std::uniform_int_distribution<size_t>(0, songs_.size() - 1)(random_)];
    if (rig_.LoadSong(song.bytes)) {
      ++loads_;
    } else {
      ++refusals_;
    }
  }

  // PgUp / PgDn: one entry within 0..LastOrder, row 0, as one step for the play-timer handler.
  void MoveOrder() {
    if (ds.SongLoaded == 0) return;
    ++moves_;
    const bool back = std::uniform_int_distribution<int>(0, 1)(random_) == 0;
    pc::InterruptsOff off;
    PlayStateRecord& s = ds.PlayState;
    if (back && s.OrderIndex > 0) --s.OrderIndex;
    if (!back && s.OrderIndex < s.LastOrder) ++s.OrderIndex;
    s.RowOffset = 0;
  }

  void ShowScreenAndReturn() {
    ++screens_;
    const bool info = std::uniform_int_distribution<int>(0, 1)(random_) == 0;
    ds.DisplayMode = 0;
    ShowScreen(info ? static_cast<uint8_t>(kFirstInfoPage + std::uniform_int_distribution<int>(
                                                                0, kInfoPages - 1)(random_))
                    : kSampleInfoScreen);
    rig_.Idle(std::uniform_int_distribution<Nanoseconds>(10, 1000)(random_) * kMillisecond);
    ShowScreen(kMainScreen);
    ds.DisplayMode = 1;
  }

  void Mode13AndBack() {
    ++scopes_;
    ds.DisplayMode = 0;
    bios::SetVideoMode(0x13);
    rig_.Idle(std::uniform_int_distribution<Nanoseconds>(10, 1000)(random_) * kMillisecond);
    bios::SetVideoMode(0x03);
    bios::SelectDisplayPage(1);
    ShowScreen(kMainScreen);
    ds.DisplayMode = 1;
  }

  void Check() {
    const size_t held = rig_.machine().dos_memory().AllocatedBlocks();
    const size_t expected = ds.SongLoaded != 0 ? ds.ModuleHeader.PatternCount : 0;
    if (held != expected) Fault("DOS blocks held: " + std::to_string(held));
    if (rig_.FreeFileHandles() != kProgramHandles && loads_ + refusals_ > 0) Fault("handle lost");
    if (ds.SongLoaded != 0 && ds.PlayState.OrderIndex > ds.PlayState.LastOrder) {
      Fault("order index beyond the last order");
    }
  }

  void Fault(const std::string& what) {
    ++faults_;
    std::fprintf(stderr, "fault at %.3f s: %s\n", static_cast<double>(rig_.machine().now()) / 1e9,
                 what.c_str());
  }

  test_support::CardRig rig_{256};
  std::vector<Song> songs_;
  std::mt19937 random_;
  int steps_ = 0, loads_ = 0, refusals_ = 0, moves_ = 0, flips_ = 0, screens_ = 0, scopes_ = 0;
  int faults_ = 0;
  long rss_start_kib_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Soak run of the player's foreground steps on the emulated card"};
  double minutes = 10;
  uint32_t seed = 1;
  std::vector<std::string> corpora;
  long rss_growth_limit_kib = 0;
  app.add_option("--minutes", minutes, "machine time to run, in minutes")
      ->check(CLI::PositiveNumber);
  app.add_option("--seed", seed, "seed of the random steps");
  app.add_option("--corpus", corpora, "folders of 669 files to load (missing ones are skipped)");
  app.add_option("--rss-growth-limit", rss_growth_limit_kib,
                 "KiB the resident memory may grow from the first load to the end (0: no check)");
  CLI11_PARSE(app, argc, argv);

  std::vector<Song> songs = GeneratedSongs();
  for (const std::string& folder : corpora) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
      if (e.path().extension() == ".669") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) songs.push_back({f.filename().string(), ReadFile(f)});
  }
  std::printf("songs          %zu (%zu from the corpus)\n", songs.size(), songs.size() - 3);

  const auto wall_start = std::chrono::steady_clock::now();
  Soak soak(std::move(songs), seed);
  const bool clean = soak.Run(static_cast<Nanoseconds>(minutes * static_cast<double>(kMinute)),
                              rss_growth_limit_kib);
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_start;
  soak.Report(wall.count());
  return clean ? 0 : 1;
}
