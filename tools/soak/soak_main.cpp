// Soak run: the whole player on one emulated PC with the card, for hours of machine time, under
// random keys: FILE and its list (loads of the corpus and of generated songs, directory moves),
// SINFO, SCOPE over a backdrop, INFO and its pages, REMOVE DERUVEZERO, the page keys. Keys are
// typed one at a time when the previous one has been read; Enter is never typed on EXIT. At
// the end Esc and Left lead back to EXIT. Faults: the program ending early or with another
// code than 0, "See ya!." missing, DOS blocks beyond the file list and the song's patterns
// while the main menu waits, resident memory growing. Prints the machine time, the wall time
// and the resident memory after the first load and at the end.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "module_builder.h"
#include "playback/playback_data.h"
#include "screens/screen_data.h"
#include "shared/shared_data.h"
#include "shell/shell_data.h"
#include "support/corpus.h"
#include "support/test_pc.h"

namespace {

namespace fs = std::filesystem;
using platform::KeyCode;
namespace keys = test_support::keys;

constexpr double kKeyStep = 0.05;  // seconds between looks at the keyboard
constexpr uint8_t kFileItem = 1;
constexpr uint8_t kExitItem = 6;
constexpr uint8_t kMainMenuMode = 1;
constexpr int kFileListBlocks = 1;

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Songs made here: one with slides and vibrato over two patterns, one whose samples fill most
// of the card, one cut inside its patterns (refused).
std::vector<std::pair<std::string, std::vector<uint8_t>>> GeneratedSongs() {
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
  big.samples = {OneShot(SampleBytes(600'000, 3)), Looped(SampleBytes(300'000, 4), 0, 280'000)};
  big.patterns[0].at(0, 0) = Note(30, 0, 15);
  big.patterns[0].at(8, 1) = Note(40, 1, 15);
  std::vector<uint8_t> cut = effects.Build();
  cut.resize(497 + 2 * 25 + 1000);
  return {{"EFFECTS.669", effects.Build()}, {"BIG.669", big.Build()}, {"CUT.669", cut}};
}

// A 320 x 200 backdrop of 256 colours: a grey ramp palette and diagonal stripes.
std::vector<uint8_t> Backdrop() {
  std::vector<uint8_t> bmp(54 + 1024 + 64000, 0);
  const auto put16 = [&](size_t at, uint16_t v) {
    bmp[at] = static_cast<uint8_t>(v);
    bmp[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  put16(0, 0x4D42);
  put16(10, 1078);
  put16(14, 40);
  put16(18, 320);
  put16(22, 200);
  put16(26, 1);
  put16(28, 8);
  for (int i = 0; i < 256; ++i) bmp[54 + 4 * i] = bmp[55 + 4 * i] = bmp[56 + 4 * i] = i;
  for (int p = 0; p < 64000; ++p) bmp[1078 + p] = static_cast<uint8_t>(p % 320 + p / 320);
  return bmp;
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

class Soak {
 public:
  Soak(uint32_t seed, double seconds) : random_(seed), end_seconds_(seconds) {
    pc_.card()->SetSink(nullptr);  // rendered and dropped: hours of audio would fill the memory
  }

  void AddSong(const std::string& dos_name, const std::vector<uint8_t>& bytes) {
    pc_.folder().WriteFile(dos_name, bytes);
    ++songs_;
  }
  void AddSubdirectorySong(const std::string& dos_name, const std::vector<uint8_t>& bytes) {
    pc_.folder().WriteFile(fs::path("MORE") / dos_name, bytes);
    ++songs_;
  }

  bool Run(long rss_growth_limit_kib) {
    pc_.folder().WriteFile("SCOPE.BMP", Backdrop());
    pc_.KeyAt(1.0, keys::kSpace);  // past the intro
    pc_.At(2.0, [this] { Look(); });
    const auto result = pc_.Run(end_seconds_ + 120);
    if (result.powered_off) Fault("the program did not end");
    if (!result.powered_off && result.exit_code != 0) {
      Fault("exit code " + std::to_string(result.exit_code));
    }
    if (pc_.stdout_text().find("See ya!.") == std::string::npos) Fault("no \"See ya!.\"");
    if (!exited_on_purpose_ && !result.powered_off) Fault("the program ended before the end");
    const long growth = StatusKib("VmRSS") - rss_start_kib_;
    if (rss_growth_limit_kib > 0 && growth > rss_growth_limit_kib) {
      Fault("resident memory grew by " + std::to_string(growth) + " KiB");
    }
    return faults_ == 0;
  }

  void Report(double wall_seconds) {
    std::printf("machine time   %.3f h\n", static_cast<double>(pc_.machine().now()) / 3.6e12);
    std::printf("wall time      %.1f s\n", wall_seconds);
    std::printf("songs          %d in the folder, %d loads of another song\n", songs_, loads_);
    std::printf("keys           %d\n", keys_);
    std::printf("resident       %ld KiB after the first load, %ld KiB at the end, peak %ld KiB\n",
                rss_start_kib_, StatusKib("VmRSS"), StatusKib("VmHWM"));
    std::printf("faults         %d\n", faults_);
  }

 private:
  double Now() { return static_cast<double>(pc_.machine().now()) / 1e9; }

  // Runs every kKeyStep of machine time while the program runs; types a key when the last one
  // has been read.
  void Look() {
    if (shell_ds.MenuRunning != 0 || Now() < 3) {
      Check();
      if (pc_.machine().keyboard().empty()) Type(Now() < end_seconds_ ? RandomKey() : KeyToExit());
    }
    pc_.At(Now() + kKeyStep + Pause(), [this] { Look(); });
  }

  double Pause() { return std::uniform_int_distribution<int>(0, 40)(random_) * kKeyStep; }

  void Type(KeyCode key) {
    if (key == keys::kEnter && AtMainMenu() && shared_ds.MenuItem == kExitItem) {
      if (Now() < end_seconds_) return;
      exited_on_purpose_ = true;
    }
    pc_.machine().keyboard().Push(key);
    ++keys_;
  }

  bool AtMainMenu() const {
    return shared_ds.DisplayMode == kMainMenuMode && screen_ds.SelectorRunning == 0;
  }

  // In the file list mostly moves and Enter, so that songs get loaded; elsewhere any key.
  KeyCode RandomKey() {
    static constexpr KeyCode kListKeys[] = {keys::kDown,  keys::kDown,  keys::kDown,  keys::kUp,
                                            keys::kEnter, keys::kEnter, keys::kEnter, keys::kEsc};
    static constexpr KeyCode kKeys[] = {keys::kLeft, keys::kRight, keys::kEnter, keys::kEnter,
                                        keys::kEsc,  keys::kUp,    keys::kDown,  keys::kPgUp,
                                        keys::kPgDn, keys::kSpace, {'a', 0x1E}};
    if (screen_ds.SelectorRunning != 0) {
      return kListKeys[std::uniform_int_distribution<size_t>(0, std::size(kListKeys) - 1)(random_)];
    }
    if (AtMainMenu() && shared_ds.MenuItem == kFileItem &&
        std::bernoulli_distribution(0.5)(random_)) {
      return keys::kEnter;
    }
    return kKeys[std::uniform_int_distribution<size_t>(0, std::size(kKeys) - 1)(random_)];
  }

  // Back to the main menu, then along the bar to EXIT.
  KeyCode KeyToExit() {
    if (!AtMainMenu()) return keys::kEsc;
    return shared_ds.MenuItem == kExitItem ? keys::kEnter : keys::kLeft;
  }

  // While the main menu waits the DOS arena holds the file list and the song's patterns.
  void Check() {
    const std::string song = shared_ds.SongLoaded != 0 ? shared_ds.SongFileName : "";
    if (!song.empty() && song != last_song_) ++loads_;
    last_song_ = song;
    if (!AtMainMenu()) return;
    if (rss_start_kib_ == 0 && shared_ds.SongLoaded != 0) rss_start_kib_ = StatusKib("VmRSS");
    const size_t held = pc_.machine().dos_memory().AllocatedBlocks();
    const size_t expected =
        kFileListBlocks + (shared_ds.SongLoaded != 0 ? playback_ds.ModuleHeader.PatternCount : 0);
    if (held != expected) Fault("DOS blocks held: " + std::to_string(held));
    if (shared_ds.SongLoaded != 0 &&
        playback_ds.PlayState.OrderIndex > playback_ds.PlayState.LastOrder) {
      Fault("order index beyond the last order");
    }
  }

  void Fault(const std::string& what) {
    ++faults_;
    std::fprintf(stderr, "fault at %.3f s: %s\n", Now(), what.c_str());
  }

  test_support::TestPc pc_;
  std::mt19937 random_;
  double end_seconds_;
  int songs_ = 0, loads_ = 0, keys_ = 0, faults_ = 0;
  std::string last_song_;
  bool exited_on_purpose_ = false;
  long rss_start_kib_ = 0;
};

int RunSoak(int argc, char** argv) {
  CLI::App app{"Soak run of the whole player under random keys on the emulated card"};
  double minutes = 10;
  uint32_t seed = 1;
  std::vector<std::string> corpora;
  long rss_growth_limit_kib = 0;
  app.add_option("--minutes", minutes, "machine time to run, in minutes")
      ->check(CLI::PositiveNumber);
  app.add_option("--seed", seed, "seed of the random keys");
  app.add_option("--corpus", corpora,
                 "folders of 669 files to load (default: ZUNDA_CORPUS_DIR, or the corpus beside "
                 "the checkout; missing ones are skipped)");
  app.add_option("--rss-growth-limit", rss_growth_limit_kib,
                 "KiB the resident memory may grow from the first load to the end (0: no check)");
  CLI11_PARSE(app, argc, argv);

  Soak soak(seed, minutes * 60);
  for (const auto& [name, bytes] : GeneratedSongs()) soak.AddSong(name, bytes);
  if (corpora.empty()) corpora.push_back(test_support::CorpusFolder().string());
  int n = 0;
  for (const std::string& folder : corpora) {
    const std::vector<fs::path> files = test_support::CorpusFiles(folder);
    if (files.empty()) {
      std::printf("skipped: %s\n", test_support::NoCorpus(folder).c_str());
    }
    for (const fs::path& f : files) {
      const std::string name = "SONG" + std::to_string(n) + ".669";
      if (n++ % 2 == 0) {
        soak.AddSong(name, ReadFile(f));
      } else {
        soak.AddSubdirectorySong(name, ReadFile(f));
      }
    }
  }

  const auto wall_start = std::chrono::steady_clock::now();
  const bool clean = soak.Run(rss_growth_limit_kib);
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_start;
  soak.Report(wall.count());
  return clean ? 0 : 1;
}

}  // namespace

// A fault outside the player (a corpus file that cannot be read, say) ends the run with its
// message rather than an abort.
int main(int argc, char** argv) {
  try {
    return RunSoak(argc, argv);
  } catch (const std::exception& fault) {
    std::fprintf(stderr, "zunda_soak: %s\n", fault.what());
    return 1;
  }
}
