/*
 * Renders one song to a sound file by running the player on an assembled PC and typing the keys
 * that load the song. RunRender has Render write to a hidden partial file, then renames it to the
 * output or removes it on a fault. Within Render, the typist's callback marks the start of the
 * audio and the row observer finds its end; both steer the run by moving the machine's power-off
 * time. Which of start, playing and end were set when the machine stops tells how far the song
 * got.
 */
#include "host/render_mode.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "gf1/sound_file_sink.h"
#include "host/assembled_pc.h"
#include "host/command_line.h"
#include "host/key_typist.h"
#include "host/machine_seconds.h"
#include "host/render_progress.h"
#include "host/render_sink.h"
#include "host/song_keys.h"

namespace host {

namespace fs = std::filesystem;
using platform::Nanoseconds;

namespace {

constexpr Nanoseconds kSecond = platform::kNanosecondsPerSecond;
// Power-on to the song's start: the boot, one key a millisecond, the load. Far more than enough.
constexpr Nanoseconds kSetupLimit = 120 * kSecond;
// After the load the first row step comes within TempoTicks[Tempo] + 1 <= 48 ticks of 9.92 ms.
constexpr Nanoseconds kFirstRowLimit = kSecond;
// A song plays through its order list within 128 orders x 64 rows x 48 ticks (about 65 min).
constexpr Nanoseconds kSongLimit = 70 * 60 * kSecond;

// The player's card settings when the host gives none: the card's port, IRQ 11.
std::string DefaultUltrasnd(uint16_t port) {
  // The port is written in hexadecimal without a prefix: 0x240 gives "240,1,1,11,7".
  char text[32];
  std::snprintf(text, sizeof text, "%X,1,1,11,7", unsigned{port});
  return text;
}

// Entries of the song's order list, from its header, for the progress bar (0: unknown).
int OrderListLength(const fs::path& song) {
  constexpr std::streamoff kOrderList = 113;
  constexpr int kOrders = 128;
  std::ifstream file(song, std::ios::binary);
  file.seekg(kOrderList);
  int length = 0;
  // Counts entries up to the 0xFF that ends the list, or all 128. A file that ends too soon leaves
  // the stream failed, and the length is then reported as 0.
  for (char order; length < kOrders && file.get(order) && static_cast<uint8_t>(order) != 0xFF;) {
    ++length;
  }
  return file ? length : 0;
}

// The temporary file the audio goes to until the render succeeds: hidden beside the output,
// with its suffix, which chooses the format.
fs::path PartialPath(const fs::path& output) {
  // out/song.wav is written as out/.song.wav.partial.wav. Staying in the output's folder lets the
  // final rename put it in place without a copy.
  return output.parent_path() /
         ("." + output.filename().string() + ".partial" + output.extension().string());
}

// The program's last line of standard output, for a fault message.
std::string LastLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // The line breaks at the end are gone by now; otherwise the last one would be found here and the
  // result would be empty.
  const size_t start = text.find_last_of("\r\n");
  return start == std::string::npos ? text : text.substr(start + 1);
}

class RenderFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RenderResult {
  Nanoseconds audio = 0;
  int64_t frames = 0;
  uint32_t rate_hz = 0;
  // Counted from power-on, so it includes the boot and the load, which audio leaves out.
  Nanoseconds machine_time = 0;
  bool looped = false;
};

// One render, writing to `partial`. Throws RenderFault when the song does not render.
RenderResult Render(const HostOptions& options, const std::function<void()>& program,
                    const fs::path& partial, RenderProgress& progress) {
  const RenderOptions& render = options.render;
  std::error_code error;
  // Links are resolved first: the folder that becomes drive C: and the name looked up in the
  // selector are those of the real file.
  const fs::path song = fs::canonical(render.song, error);
  if (error || !fs::is_regular_file(song, error)) {
    throw RenderFault(render.song.string() + " is not a file");
  }
  const fs::path folder = song.parent_path();
  const std::string name = song.filename().string();

  std::optional<size_t> index;
  {
    platform::DosFileSystem files(folder, folder);
    index = SelectorIndex(files, name);
  }
  if (!index) {
    throw RenderFault(name + " is not in the player's file selector (it lists the first " +
                      std::to_string(kSelectorEntries) + " directories and *.669 files)");
  }

  PcOptions pc_options = options.pc;
  // Set on a copy, so the caller's options keep their own drive.
  pc_options.drive_c = folder;
  const std::optional<std::string> ultrasnd = HostUltrasnd();
  const platform::MachineConfig config = MachineConfigFor(
      pc_options, folder, ultrasnd ? ultrasnd : DefaultUltrasnd(pc_options.card_port));
  AssembledPc pc(pc_options, config);
  platform::Machine& machine = pc.machine();
  if (pc.card() == nullptr) throw RenderFault("rendering needs the sound card");

  std::unique_ptr<gf1::SoundFileSink> file;
  try {
    file = std::make_unique<gf1::SoundFileSink>(partial, pc.card()->mixing_rate_hz());
  } catch (const std::runtime_error&) {
    // The fault names the output the user asked for, not the hidden partial file.
    throw RenderFault("cannot write " + render.output);
  }
  RenderSink audio(*file, pc.card()->mixing_rate_hz());
  pc.SetAudioSink(&audio);
  std::string program_stdout;
  machine.SetStdoutSink([&](std::string_view bytes) { program_stdout.append(bytes); });

  const int orders = OrderListLength(song);
  // Both are machine times, empty until known; the checks after the run depend on that.
  std::optional<Nanoseconds> start;  // the player leaves its halted state
  std::optional<Nanoseconds> end;
  bool playing = false;
  uint8_t last_order = 0;
  uint8_t last_row = 0;

  KeyTypist typist(machine, SongLoadKeys(*index, render.anticlick), [&](Nanoseconds wait) {
    start = wait;
    audio.StartAt(wait);
    // From here the player has a second to step its first row. This replaces the setup limit, and
    // the maximum keeps the time from lying in the past.
    machine.PowerOffAt(std::max(machine.now(), wait + kFirstRowLimit));
  });
  machine.SetRowStepObserver([&](Nanoseconds now, uint8_t order, uint8_t row, uint8_t) {
    // Called before start is looked at, so that a start it reports counts for this very row.
    typist.Update();
    if (!start || end) return;
    if (!playing) {
      // A row step after the start shows that the song has loaded. There is no earlier position to
      // compare with yet, so the loop test begins with the next row.
      playing = true;
      if (render.length) {
        // The given length runs from the start of the audio, not from this first row.
        end = *start + *render.length;
        audio.EndAt(*end);
        machine.PowerOffAt(std::max(now, *end));
      } else {
        machine.PowerOffAt(*start + kSongLimit);
      }
    } else if (!render.length && (order < last_order || (order == last_order && row <= last_row))) {
      // The position did not move forward, so the song has looped: order 3 row 0 after order 12
      // row 63, or order 5 row 0 after order 5 row 63. The audio ends as this row begins, which
      // leaves the repeated row out.
      end = now;
      audio.EndAt(now);
      machine.PowerOffAt(now);
      return;
    }
    last_order = order;
    last_row = row;
    // Without a given length, order 5 row 32 of 20 orders gives 5.5 / 20 = 0.275. The value is -1
    // when the order count is unknown.
    const double fraction = render.length ? static_cast<double>(now - *start) / *render.length
                            : orders > 0  ? (order + row / 64.0) / orders
                                          : -1;
    progress.Show(fraction, now - *start);
  });
  typist.Start();
  machine.PowerOffAt(kSetupLimit);

  const platform::Machine::RunResult run = machine.Run(program);
  // Flushed while the sink is still attached, so the last audio is in the file and in the frame
  // count. The sink and the observer are then detached because they use locals that are destroyed
  // before the PC.
  pc.FlushAudio();
  pc.SetAudioSink(nullptr);
  machine.SetRowStepObserver(nullptr);
  progress.Clear();

  // The checks follow the stages of the run, and each one relies on those before it. Here the
  // program ended by itself, so its last words may say why.
  if (!run.powered_off) {
    const std::string said = LastLine(program_stdout);
    throw RenderFault("the player ended before it played " + name +
                      (said.empty() ? std::string{} : ": \"" + said + "\""));
  }
  if (!start) throw RenderFault("the player did not get to load " + name);
  if (!playing) {
    throw RenderFault(name + " does not load: the player stays in its file selector");
  }
  // The song limit switched the machine off before any position came round again.
  if (!end) {
    throw RenderFault(name + " did not loop within " + FormatPlayingTime(kSongLimit) +
                      "; give --seconds");
  }
  return RenderResult{*end - *start, audio.frames_written(), audio.rate_hz(), machine.now(),
                      !render.length};
}

}  // namespace

int RunRender(const HostOptions& options, const std::function<void()>& program,
              std::ostream& diagnostics, bool progress_bar) {
  const fs::path output = options.render.output;
  const fs::path partial = PartialPath(output);
  const auto wall_start = std::chrono::steady_clock::now();
  std::error_code error;
  try {
    RenderResult result;
    {
      // The inner scope ends the progress display before the summary goes to the same stream.
      RenderProgress progress(diagnostics, progress_bar);
      result = Render(options, program, partial, progress);
    }
    // An existing output is replaced only now, so a failed render leaves it as it was.
    fs::rename(partial, output, error);
    if (error) throw RenderFault("cannot write " + output.string() + ": " + error.message());
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    char speed[64];
    // 200 s of machine time in 4 s reads as 50x. The floor under the wall time avoids a division
    // by zero.
    std::snprintf(speed, sizeof speed, "%.2f s, %.0fx real time", wall,
                  static_cast<double>(result.machine_time) / kSecond / std::max(wall, 1e-6));
    diagnostics << "zunda: rendered " << options.render.song.filename().string() << " to "
                << output.string() << ": " << FormatPlayingTime(result.audio) << " ("
                << result.frames << " frames at " << result.rate_hz << " Hz"
                << (result.looped ? ", once through" : "") << ") in " << speed << '\n';
    return 0;
  } catch (const std::exception& fault) {
    // Render's sink is already destroyed when this runs. The error code form does not throw if
    // there is no partial file to remove.
    fs::remove(partial, error);
    diagnostics << "zunda: " << fault.what() << '\n';
    return kHostErrorStatus;
  }
}

}  // namespace host
