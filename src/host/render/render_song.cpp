#include "host/render/render_song.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "card/play_timer.h"
#include "host/core/assembled_pc.h"
#include "host/menus/card_settings_check.h"
#include "host/menus/key_typist.h"
#include "host/menus/loop_watch.h"
#include "host/menus/player_screen.h"
#include "host/menus/row_steps.h"
#include "host/menus/song_file_check.h"
#include "host/menus/song_keys.h"
#include "host/render/render_progress.h"
#include "host/render/render_sink.h"
#include "host/sound/sound_files.h"
#include "host/sound/wav_file_sink.h"
#include "screens/screen_data.h"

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

std::string Hex(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%X", unsigned{value});
  return text;
}

// The program's last line of standard output, for a fault message.
std::string LastLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const size_t start = text.find_last_of("\r\n");
  return start == std::string::npos ? text : text.substr(start + 1);
}

// Why the player ended before it played the song.
std::string EndedEarly(const std::optional<UltrasndSettings>& settings,
                       const std::string& program_stdout, uint16_t card_port,
                       const std::string& name) {
  if (settings && settings->base_port != card_port) {
    return "no card answers at port " + Hex(settings->base_port) +
           "h, where ULTRASND says the card is: the machine's card is at " + Hex(card_port) +
           "h (set ULTRASND to " + CardUltrasnd(card_port) + ", or give --card-port " +
           Hex(settings->base_port) + ")";
  }
  const std::string said = LastLine(program_stdout);
  return "the player ended before it played " + name +
         (said.empty() ? std::string{} : ": \"" + said + "\"");
}

}  // namespace

RenderResult RenderSong(const HostOptions& options, const fs::path& song_path,
                        const fs::path& output, const std::function<void()>& program,
                        const RenderProgressFn& progress) {
  const RenderOptions& render = options.render;
  if (const auto problem = SongFileProblem(song_path)) throw RenderFault(*problem);
  std::error_code error;
  const fs::path song = fs::canonical(song_path, error);
  if (error) throw RenderFault(song_path.string() + " cannot be read: " + error.message());
  const fs::path folder = song.parent_path();
  const std::string name = song.filename().string();

  std::optional<size_t> index;
  {
    platform::DosFileSystem files(folder, folder);
    index = SelectorIndex(files, name);
  }
  if (!index) {
    throw RenderFault(name + " is not in the player's file selector (it lists the first " +
                      std::to_string(kFileListEntries) + " directories and *.669 files)");
  }

  PcOptions pc_options = options.pc;
  pc_options.drive_c = folder;
  const std::string ultrasnd = HostUltrasnd().value_or(CardUltrasnd(pc_options.card_port));
  const std::optional<UltrasndSettings> card_settings = PlayerCardSettings(ultrasnd);
  const platform::MachineConfig config = MachineConfigFor(pc_options, folder, ultrasnd, std::cerr);
  AssembledPc pc(pc_options, config);
  platform::Machine& machine = pc.machine();
  if (pc.card() == nullptr) throw RenderFault("rendering needs the sound card");

  const uint32_t rate_hz = pc.card()->mixing_rate_hz();
  // Frames of a given length: a WAV file must hold them all.
  const std::optional<int64_t> frames_asked =
      render.length ? std::optional{static_cast<int64_t>(
                          std::llround(static_cast<double>(*render.length) * rate_hz / kSecond))}
                    : std::nullopt;
  if (frames_asked && LowerCaseSuffix(output) == "wav" &&
      *frames_asked > WavFileSink::kMostFrames) {
    throw RenderFault("a WAV file holds at most " +
                      FormatPlayingTime(WavFileSink::kMostFrames * kSecond / rate_hz) +
                      " of audio at " + std::to_string(rate_hz) +
                      " Hz: give fewer --seconds, or write FLAC");
  }
  std::unique_ptr<SoundFileWriter> file;
  try {
    file = OpenSoundFile(output, rate_hz);
  } catch (const std::runtime_error& fault) {
    throw RenderFault(fault.what());
  }
  RenderSink audio(*file, rate_hz);
  pc.SetAudioSink(&audio);
  std::string program_stdout;
  const platform::Subscription stdout_listener =
      machine.ListenToStdout([&](std::string_view bytes) { program_stdout.append(bytes); });

  const int orders = SongOrderCount(song);
  std::optional<Nanoseconds> start;  // the player leaves its halted state
  std::optional<Nanoseconds> end;    // the last frame of a given length is due
  PlayerScreen screen_at_start = PlayerScreen::kOther;
  bool playing = false;
  bool looped = false;
  bool stopped = false;
  LoopWatch loop;

  KeyTypist typist(machine, SongLoadKeys(*index, render.anticlick), [&](Nanoseconds wait) {
    start = wait;
    screen_at_start = RecognizeScreen(machine).screen;
    audio.StartAt(wait);
    if (frames_asked) end = audio.EndAfter(*frames_asked);
    machine.PowerOffAt(std::max(machine.now(), wait + kFirstRowLimit));
  });
  const platform::Subscription row_steps =
      ListenToRowSteps(machine, [&](Nanoseconds now, const RowStep& step) {
        typist.Update();
        if (!start || looped) return;
        const bool back = loop.Step(step.order, step.row);
        if (!playing) {
          playing = true;
          machine.PowerOffAt(end ? std::max(now, *end) : *start + kSongLimit);
        } else if (!end && back) {
          looped = true;
          audio.EndAt(now);
          machine.PowerOffAt(now);
          return;
        }
        const double fraction = end          ? static_cast<double>(now - *start) / (*end - *start)
                                : orders > 0 ? (step.order + step.row / 64.0) / orders
                                             : -1;
        if (!progress(fraction, now - *start)) {
          stopped = true;
          machine.PowerOffAt(now);
        }
      });
  // The play timer starts at one moment after power-on in every render; the Enter that loads
  // the song, on a multiple of its tick, meets it in one phase, so the audio is the same
  // whatever the selector lists before the song.
  typist.AlignLastKey(kPlayTickNanoseconds);
  typist.Start();
  machine.PowerOffAt(kSetupLimit);

  const platform::Machine::RunResult run = machine.Run(program);
  pc.FlushAudio();
  pc.SetAudioSink(nullptr);

  if (stopped) throw RenderStopped();
  if (!run.powered_off) {
    throw RenderFault(EndedEarly(card_settings, program_stdout, pc_options.card_port, name));
  }
  if (!start) throw RenderFault("the player did not get to load " + name);
  if (!playing) {
    if (screen_at_start == PlayerScreen::kFileSelector) {
      throw RenderFault(name + " does not load: the player stays in its file selector");
    }
    if (const auto missing = MissingInterruptLine(card_settings)) {
      throw RenderFault(*missing + ", so nothing plays: give ULTRASND an IRQ of " +
                        UsableIrqs(", ") + " (such as ULTRASND=220,1,1,11,7)");
    }
    throw RenderFault("the player loaded " + name + " but played no row of it within " +
                      FormatPlayingTime(kFirstRowLimit));
  }
  if (!end && !looped) {
    throw RenderFault(name + " did not loop within " + FormatPlayingTime(kSongLimit) +
                      "; give --seconds");
  }
  try {
    file->Finish();
  } catch (const std::runtime_error& fault) {
    throw RenderFault(fault.what());
  }
  const int64_t frames = audio.frames_written();
  return RenderResult{frames * kSecond / audio.rate_hz(), frames, audio.rate_hz(), looped};
}

}  // namespace host
