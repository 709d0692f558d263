// The live player's exact seek on the real path: the paced session with the program playing
// crystals.669 (from the shared corpus) on a loop, at full speed with an audio device that never
// holds it back; after a session of the given length, a seek 10 s back (a fresh machine replays
// every input from power-on, unheard) or 60 s forward (the machine runs there unheard). The
// figure is the seek's wall time, from the period that makes it to the first one after it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "host/core/assembled_pc.h"
#include "host/core/bios_keys.h"
#include "host/core/paced_session.h"
#include "shell/program_main.h"

namespace {

namespace fs = std::filesystem;
using platform::Nanoseconds;
using Clock = std::chrono::steady_clock;

constexpr Nanoseconds kSecond = platform::kNanosecondsPerSecond;

fs::path CorpusDir() {
  const char* dir = std::getenv("ZUNDA_CORPUS_DIR");
  return dir != nullptr ? fs::path(dir) : fs::path(ZUNDA_CORPUS_DIR);
}

// The intro key, FILE, Enter on the folder's one song.
class Typist : public host::LiveFrontend {
 public:
  platform::Machine* machine = nullptr;
  bool PollInput(platform::Keyboard& keyboard) override {
    while (typed_ < 3 && machine->now() >= (3 + 2 * typed_) * kSecond / 10) {
      keyboard.Push(*host::KeyByName("Enter"));
      ++typed_;
    }
    return false;
  }
  void Present(const platform::Machine&, bool) override {}
  void WriteStdout(std::string_view) override {}
  void ShowNotice(std::string_view) override {}
  void WaitForInput(std::chrono::steady_clock::duration) override {}

 private:
  int typed_ = 0;
};

class Dropping : public host::LiveAudioSink {
 public:
  void WriteFrames(const int16_t*, size_t frames, uint32_t) override { frames_ += frames; }
  Nanoseconds queued() const override { return 0; }

 private:
  size_t frames_ = 0;
};

// Seeks by `by` once the machine reaches `at`, and times it: from the last period before the seek
// is made to the first after it.
class Seeker : public host::PlayerRemote {
 public:
  Seeker(Nanoseconds at, Nanoseconds by) : at_(at), by_(by) {}
  void Exchange(host::PlayerControls& controls) override {
    const host::PlayerStatus& status = controls.status();
    if (!asked_ && status.machine_time >= at_) {
      controls.SeekBy(by_);
      asked_ = true;
    } else if (asked_ && status.seeks == 0) {
      started_ = Clock::now();  // the seek is made after this period's exchange
    } else if (status.seeks == 1 && started_ && !took_) {
      took_ = Clock::now() - *started_;
    }
  }
  std::optional<Clock::duration> took() const { return took_; }

 private:
  Nanoseconds at_, by_;
  bool asked_ = false;
  std::optional<Clock::time_point> started_;
  std::optional<Clock::duration> took_;
};

void BM_Seek(benchmark::State& state) {
  const fs::path song = CorpusDir() / "crystals.669";
  if (!fs::is_regular_file(song)) {
    state.SkipWithError("crystals.669 not found: set ZUNDA_CORPUS_DIR");
    return;
  }
  const fs::path folder =
      fs::temp_directory_path() / ("zunda-seek-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::copy_file(song, folder / "crystals.669", fs::copy_options::overwrite_existing);
  const Nanoseconds at = state.range(0) * 60 * kSecond;
  const Nanoseconds by = state.range(1) * kSecond;
  host::PcOptions options;
  options.drive_c = folder;
  const platform::MachineConfig config =
      host::MachineConfigFor(options, folder, host::CardUltrasnd(options.card_port), std::cerr);
  double seek_seconds = 0;
  for (auto _ : state) {
    Typist typist;
    Dropping audio;
    Seeker seeker(at, by);
    host::PacedHost host{typist, &audio, {}, [](Clock::duration) {}, {}, {&seeker}, {}};
    host.driver = [&](platform::Machine& machine) {
      typist.machine = &machine;
      machine.PowerOffAt(at + 5 * kSecond + std::max<Nanoseconds>(by, 0));
      return std::unique_ptr<host::KeyDriver>();
    };
    host::RunPaced(options, config, ProgramMain, host);
    if (!seeker.took()) {
      state.SkipWithError("the seek was not made");
      break;
    }
    const double took = std::chrono::duration<double>(*seeker.took()).count();
    seek_seconds += took;
    state.SetIterationTime(took);
  }
  fs::remove_all(folder);
  state.counters["seek_ms"] = benchmark::Counter(1000 * seek_seconds / state.iterations());
}
// {minutes into the session, seconds to seek}
BENCHMARK(BM_Seek)
    ->ArgNames({"minutes", "by"})
    ->Args({1, -10})
    ->Args({5, -10})
    ->Args({30, -10})
    ->Args({30, 60})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
