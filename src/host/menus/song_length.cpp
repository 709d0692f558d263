#include "host/menus/song_length.h"

#include <algorithm>
#include <sstream>

#include "host/core/assembled_pc.h"
#include "host/menus/key_typist.h"
#include "host/menus/loop_watch.h"
#include "host/menus/row_steps.h"
#include "host/menus/song_keys.h"
#include "shell/data_segment.h"

namespace host {

namespace {

using platform::Nanoseconds;

constexpr Nanoseconds kSecond = platform::kNanosecondsPerSecond;
// Power-on to the song's start: the boot, a key a millisecond, the load. Far more than enough.
constexpr Nanoseconds kSetupLimit = 120 * kSecond;
// After the load the first row step comes within TempoTicks[Tempo] + 1 <= 48 ticks of 9.92 ms.
constexpr Nanoseconds kFirstRowLimit = kSecond;
// 128 orders x 64 rows x 48 ticks play in about 65 minutes.
constexpr Nanoseconds kSongLimit = 70 * 60 * kSecond;

}  // namespace

std::optional<Nanoseconds> OnceThroughLength(const PcOptions& options,
                                             const std::filesystem::path& song, bool anticlick,
                                             const std::function<void()>& program) {
  try {
    const std::filesystem::path folder = song.parent_path();
    std::optional<size_t> index;
    {
      platform::DosFileSystem files(folder, folder);
      index = SelectorIndex(files, song.filename().string());
    }
    if (!index) return std::nullopt;
    PcOptions pc_options = options;
    pc_options.drive_c = folder;
    std::ostringstream notices;
    const platform::MachineConfig config =
        MachineConfigFor(pc_options, folder, CardUltrasnd(pc_options.card_port), notices);
    const SavedDataSegment saved;
    ResetDataSegment();
    AssembledPc pc(pc_options, config);
    platform::Machine& machine = pc.machine();
    if (pc.card() == nullptr) return std::nullopt;

    std::optional<Nanoseconds> start;
    std::optional<Nanoseconds> length;
    LoopWatch loop;
    KeyTypist typist(machine, SongLoadKeys(*index, anticlick), [&](Nanoseconds wait) {
      start = wait;
      machine.PowerOffAt(std::max(machine.now(), wait + kFirstRowLimit));
    });
    bool playing = false;
    const platform::Subscription row_steps =
        ListenToRowSteps(machine, [&](Nanoseconds now, const RowStep& step) {
          typist.Update();
          if (!start) return;
          if (!playing) {
            playing = true;
            machine.PowerOffAt(*start + kSongLimit);
          }
          if (loop.Step(step.order, step.row)) {
            length = now - *start;
            machine.PowerOffAt(now);
          }
        });
    typist.Start();
    machine.PowerOffAt(kSetupLimit);
    machine.Run(program);
    return length;
  } catch (const std::exception&) {
    return std::nullopt;  // a folder that cannot be read: no length to show
  }
}

}  // namespace host
