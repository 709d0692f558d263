#include "host/render/render_song.h"

#include <cmath>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "host/core/assembled_pc.h"
#include "host/core/shown_name.h"
#include "host/menus/card_settings_check.h"
#include "host/menus/key_typist.h"
#include "host/menus/loop_watch.h"
#include "host/menus/player_screen.h"
#include "host/menus/row_steps.h"
#include "host/menus/song_facts.h"
#include "host/menus/song_file_check.h"
#include "host/menus/song_keys.h"
#include "host/render/loudness_meter.h"
#include "host/render/render_files.h"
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
// Power-on to the song's start: the boot, one key a millisecond, the Enter at kRenderLoadKeyAt,
// the load. Far more than enough.
constexpr Nanoseconds kSetupLimit = 120 * kSecond;
// After the load the first row step comes within TempoTicks[Tempo] + 1 <= 48 ticks of 9.92 ms.
constexpr Nanoseconds kFirstRowLimit = kSecond;
// A song plays through its order list within 128 orders x 64 rows x 48 ticks (about 65 min).
constexpr Nanoseconds kSongLimit = 70 * 60 * kSecond;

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
  if (const auto missing = MissingCard(settings, card_port)) return *missing;
  const std::string said = LastLine(program_stdout);
  return "the player ended before it played " + name +
         (said.empty() ? std::string{} : ": \"" + ShownName(said) + "\"");
}

// The song as the player's file selector lists it, in its own folder, which becomes drive C:.
struct SongInFolder {
  fs::path path;  // canonical
  fs::path folder;
  std::string name;
  size_t index = 0;  // in the selector's list
};

SongInFolder FindSong(const fs::path& song_path) {
  if (const auto problem = SongFileProblem(song_path)) throw RenderFault(*problem);
  std::error_code error;
  SongInFolder song;
  song.path = fs::canonical(song_path, error);
  if (error) throw RenderFault(ShownName(song_path) + " cannot be read: " + error.message());
  song.folder = song.path.parent_path();
  song.name = song.path.filename().string();
  platform::DosFileSystem files(song.folder, song.folder);
  const std::optional<size_t> index = SelectorIndex(files, song.name);
  if (!index) {
    throw RenderFault(ShownName(song.name) +
                      " is not in the player's file selector (it lists the first " +
                      std::to_string(kFileListEntries) + " directories and *.669 files)");
  }
  song.index = *index;
  return song;
}

// The machine: the options' PC with the song's folder as drive C:, and the card settings the
// player will read from ULTRASND.
struct RenderPc {
  RenderPc(const PcOptions& pc_options, const fs::path& folder)
      : options(WithDriveC(pc_options, folder)),
        ultrasnd(HostUltrasnd().value_or(CardUltrasnd(options.card_port))),
        card_settings(PlayerCardSettings(ultrasnd)),
        pc(options, MachineConfigFor(options, folder, ultrasnd, std::cerr)) {
    if (pc.card() == nullptr) throw RenderFault("rendering needs the sound card");
  }

  static PcOptions WithDriveC(PcOptions options, const fs::path& folder) {
    options.drive_c = folder;
    return options;
  }

  const PcOptions options;
  const std::string ultrasnd;
  const std::optional<UltrasndSettings> card_settings;
  AssembledPc pc;
};

// The frames of a length of time at rate_hz, to the nearest.
int64_t FramesIn(Nanoseconds time, uint32_t rate_hz) {
  return static_cast<int64_t>(std::llround(static_cast<double>(time) * rate_hz / kSecond));
}

// The sound file: frames of a given length (a WAV file must hold them all), and the file itself.
std::optional<int64_t> FramesAsked(const std::optional<Nanoseconds>& length, uint32_t rate_hz,
                                   const fs::path& output, const std::string& format) {
  if (!length) return std::nullopt;
  const int64_t frames = FramesIn(*length, rate_hz);
  if (frames > WavFileSink::kMostFrames &&
      (output == "-" ? format == "wav" : LowerCaseSuffix(output) == "wav")) {
    throw RenderFault("a WAV file holds at most " +
                      FormatPlayingTime(WavFileSink::kMostFrames * kSecond / rate_hz) +
                      " of audio at " + std::to_string(rate_hz) +
                      " Hz: give fewer --seconds, or write FLAC");
  }
  return frames;
}

// The play: from the moment the player waits again after the keys that load the song, the
// audio passed on (from a given time into the song on), and the machine powered off once the
// song has looped the times asked, its given length is due, or the progress function stops it.
class SongPlay {
 public:
  SongPlay(platform::Machine& machine, RenderSink& audio, const RenderOptions& render,
           std::optional<int64_t> frames_asked, int orders, const RenderProgressFn& progress)
      : machine_(machine),
        audio_(audio),
        frames_asked_(frames_asked),
        start_frames_(FramesIn(render.start, audio.rate_hz())),
        loops_(render.loops),
        orders_(orders),
        progress_(progress) {}

  // The player waits for a key again at `wait`, after the load's last key.
  void Start(Nanoseconds wait) {
    start_ = wait;
    screen_at_start_ = RecognizeScreen(machine_).screen;
    audio_.StartAt(wait, start_frames_);
    if (frames_asked_) end_ = audio_.EndAfter(*frames_asked_);
    machine_.PowerOffAt(std::max(machine_.now(), wait + kFirstRowLimit));
  }

  void Step(Nanoseconds now, const RowStep& step) {
    if (!start_ || looped_) return;
    const bool back = loop_.Step(step.order, step.row);
    if (!playing_) {
      playing_ = true;
      machine_.PowerOffAt(end_ ? std::max(now, *end_) : *start_ + loops_ * kSongLimit);
    } else if (!end_ && back && ++loops_done_ == loops_) {
      looped_ = true;
      audio_.EndAt(now);
      machine_.PowerOffAt(now);
      return;
    }
    const double fraction = end_ ? static_cast<double>(now - *start_) / (*end_ - *start_)
                            : orders_ > 0
                                ? (loops_done_ + (step.order + step.row / 64.0) / orders_) / loops_
                                : -1;
    if (!progress_(fraction, now - *start_)) {
      stopped_ = true;
      machine_.PowerOffAt(now);
    }
  }

  bool started() const { return start_.has_value(); }
  PlayerScreen screen_at_start() const { return screen_at_start_; }
  bool playing() const { return playing_; }
  bool looped() const { return looped_; }
  bool stopped() const { return stopped_; }
  bool has_length() const { return end_.has_value(); }

 private:
  platform::Machine& machine_;
  RenderSink& audio_;
  const std::optional<int64_t> frames_asked_;
  const int64_t start_frames_;  // of the song left out before the render's first
  const int loops_;
  const int orders_;
  const RenderProgressFn& progress_;
  std::optional<Nanoseconds> start_;  // the player leaves its halted state
  std::optional<Nanoseconds> end_;    // the last frame of a given length is due
  PlayerScreen screen_at_start_ = PlayerScreen::kOther;
  bool playing_ = false;
  int loops_done_ = 0;  // jumps back counted
  bool looped_ = false;
  bool stopped_ = false;
  LoopWatch loop_;
};

// Why a render that has run did not give the song: nothing when it did.
void CheckPlayed(const SongPlay& play, bool powered_off, const RenderPc& pc,
                 const std::string& program_stdout, const std::string& name, int64_t frames_written,
                 const RenderOptions& render) {
  if (play.stopped()) throw RenderStopped();
  if (!powered_off) {
    throw RenderFault(EndedEarly(pc.card_settings, program_stdout, pc.options.card_port, name));
  }
  if (!play.started()) throw RenderFault("the player did not get to load " + name);
  if (!play.playing()) {
    if (play.screen_at_start() == PlayerScreen::kFileSelector) {
      throw RenderFault(name + " does not load: the player stays in its file selector");
    }
    if (const auto missing = MissingInterruptLine(pc.card_settings)) {
      throw RenderFault(*missing + ", so nothing plays: give ULTRASND an IRQ of " +
                        UsableIrqs(", ") + " (such as ULTRASND=220,1,1,11,7)");
    }
    throw RenderFault("the player loaded " + name + " but played no row of it within " +
                      FormatPlayingTime(kFirstRowLimit));
  }
  if (!play.has_length() && !play.looped()) {
    throw RenderFault(name + " did not loop within " + FormatPlayingTime(kSongLimit) +
                      "; give --seconds");
  }
  if (frames_written > 0) return;
  if (render.start > 0) throw RenderFault("--start lies past the end of " + name);
  throw RenderFault("--seconds asks for less than a frame of " + name);
}

// One pass of the render's frames: where they go, and their shape.
struct RenderPass {
  std::vector<gf1::AudioSink*> sinks;  // the mix (nullptr: not kept), then the stems
  gf1::AudioSink* meter = nullptr;     // the mix again, as kept
  OutputShape shape;
};

struct Played {
  int64_t frames = 0;
  uint32_t rate_hz = 0;
  bool looped = false;
  int64_t clipped_frames = 0;
};

// Plays the song once on a machine of its own, the frames it keeps going where `pass`, given
// the card's rate, says.
Played PlaySong(const HostOptions& options, const SongInFolder& song, const fs::path& output,
                const std::function<RenderPass(uint32_t rate_hz)>& open_pass,
                const std::function<void()>& program, const RenderProgressFn& progress) {
  RenderPc pc(options.pc, song.folder);
  platform::Machine& machine = pc.pc.machine();
  gf1::Gf1Card& card = *pc.pc.card();

  const uint32_t rate_hz = card.mixing_rate_hz();
  const std::optional<int64_t> frames_asked =
      FramesAsked(options.render.length, rate_hz, output, options.render.format);
  const RenderPass pass = open_pass(rate_hz);
  RenderOutput kept(pass.sinks, pass.meter, rate_hz, pass.shape);
  RenderSink audio(kept, rate_hz);
  pc.pc.SetAudioSink(&audio);
  card.SetStemSinks(audio.stem_inputs());
  card.SetMutedVoices(options.render.muted_channels, machine.now());
  std::string program_stdout;
  const platform::Subscription stdout_listener =
      machine.ListenToStdout([&](std::string_view bytes) { program_stdout.append(bytes); });

  SongPlay play(machine, audio, options.render, frames_asked, SongOrderCount(song.path), progress);
  const std::vector<platform::KeyCode> keys = SongLoadKeys(song.index, options.render.anticlick);
  KeyTypist typist(machine, keys, [&](Nanoseconds wait) { play.Start(wait); });
  typist.TypeKeyAt(0, kRenderStartKeyAt);
  typist.TypeKeyAt(keys.size() - 1, kRenderLoadKeyAt);
  const platform::Subscription row_steps =
      ListenToRowSteps(machine, [&](Nanoseconds now, const RowStep& step) {
        typist.Update();
        play.Step(now, step);
      });
  typist.Start();
  machine.PowerOffAt(kSetupLimit);

  const platform::Machine::RunResult run = machine.Run(program);
  pc.pc.FlushAudio();
  pc.pc.SetAudioSink(nullptr);
  card.SetStemSinks({});
  CheckPlayed(play, run.powered_off, pc, program_stdout, ShownName(song.name),
              audio.frames_written(), options.render);
  kept.Finish();
  return Played{audio.frames_written(), rate_hz, play.looped(), kept.clipped_frames()};
}

}  // namespace

namespace {

// The loudness of the song as `render` keeps it, at the card's level: a pass that writes nothing.
Loudness Measure(const HostOptions& options, const SongInFolder& song, const fs::path& output,
                 const std::function<void()>& program, const RenderProgressFn& progress) {
  std::optional<LoudnessMeter> meter;
  PlaySong(
      options, song, output,
      [&](uint32_t rate_hz) {
        meter.emplace(rate_hz);
        return RenderPass{
            {nullptr}, &*meter, {.fade_frames = FramesIn(options.render.fade, rate_hz)}};
      },
      program, progress);
  return meter->Measured();
}

// Progress over two passes, the first measuring.
RenderProgressFn Half(const RenderProgressFn& progress, bool second) {
  return [&progress, second](double fraction, Nanoseconds audio) {
    return progress(fraction < 0 ? fraction : (fraction + (second ? 1 : 0)) / 2, audio);
  };
}

}  // namespace

RenderResult RenderSong(const HostOptions& options, const fs::path& song_path,
                        const fs::path& output, const std::function<void()>& program,
                        const RenderProgressFn& progress) {
  const SongInFolder song = FindSong(song_path);
  const RenderOptions& render = options.render;
  const std::optional<SongFacts> facts = ReadSongFacts(song.path);
  SoundTags tags = facts ? SongTags(*facts, song.path, ZUNDA_VERSION) : SoundTags{};
  std::optional<RenderFiles> files;
  try {
    RenderResult result;
    const bool measured = render.replaygain || render.normalize_lufs;
    if (measured) {
      Loudness track;
      if (render.track) {
        track.lufs = render.track->lufs;
        track.true_peak = render.track->true_peak;
      } else {
        track = Measure(options, song, output, program, Half(progress, false));
      }
      result.lufs = track.lufs;
      if (render.normalize_lufs) {
        const TargetGain gain = GainToward(track, *render.normalize_lufs);
        result.gain_db = gain.gain_db;
        result.gain_limited = gain.limited;
      }
      if (render.replaygain) {
        for (auto& field : ReplayGainFields("TRACK", track, result.gain_db)) {
          tags.fields.push_back(field);
        }
        if (render.album) {
          const Loudness album{render.album->lufs, render.album->true_peak, {}};
          for (auto& field : ReplayGainFields("ALBUM", album, 0)) tags.fields.push_back(field);
        }
      }
    }
    const Played played = PlaySong(
        options, song, output,
        [&](uint32_t rate_hz) {
          files.emplace(output, !render.stems_only, render.stems || render.stems_only, rate_hz,
                        tags, render.format);
          return RenderPass{files->sinks(),
                            nullptr,
                            {.gain = std::pow(10.0, result.gain_db / 20),
                             .fade_frames = FramesIn(render.fade, rate_hz)}};
        },
        program, measured && !render.track ? Half(progress, true) : progress);
    files->Finish();
    result.frames = played.frames;
    result.rate_hz = played.rate_hz;
    result.audio = played.frames * kSecond / played.rate_hz;
    result.loops = played.looped ? render.loops : 0;
    result.stems = render.stems || render.stems_only ? kStemChannels : 0;
    result.mix = !render.stems_only;
    result.clipped_frames = played.clipped_frames;
    return result;
  } catch (const RenderFault&) {
    throw;
  } catch (const std::runtime_error& fault) {
    throw RenderFault(fault.what());
  }
}

MeasuredLoudness MeasureSong(const HostOptions& options, const fs::path& song_path,
                             const std::function<void()>& program, const RenderProgressFn& progress,
                             std::vector<double>* blocks) {
  const SongInFolder song = FindSong(song_path);
  try {
    Loudness loudness = Measure(options, song, song_path, program, progress);
    if (blocks != nullptr) *blocks = std::move(loudness.blocks);
    return {loudness.lufs, loudness.true_peak};
  } catch (const RenderFault&) {
    throw;
  } catch (const std::runtime_error& fault) {
    throw RenderFault(fault.what());
  }
}

Nanoseconds SongLength(const HostOptions& options, const fs::path& song_path, bool anticlick,
                       const std::function<void()>& program) {
  HostOptions once = options;
  once.render = RenderOptions{};
  once.render.anticlick = anticlick;
  const Played played = PlaySong(
      once, FindSong(song_path), song_path,
      [](uint32_t) {
        return RenderPass{{nullptr}, nullptr, {}};
      },
      program, [](double, Nanoseconds) { return true; });
  return played.frames * kSecond / played.rate_hz;
}

}  // namespace host
