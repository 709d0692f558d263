#include "host/core/paced_session.h"

#include <algorithm>
#include <map>
#include <utility>

#include "host/controls/host_keys.h"
#include "host/controls/output_fade.h"
#include "host/controls/status_text.h"
#include "host/core/assembled_pc.h"
#include "host/core/display_frame.h"
#include "host/core/exit_status.h"
#include "host/core/silence_probe.h"
#include "platform/service_functions.h"
#include "shell/data_segment.h"

namespace host {

namespace {

using platform::Nanoseconds;

// How often a paused player looks for input.
constexpr std::chrono::milliseconds kPausedPoll{50};
// How long a list may take, from a pause carried over, to begin its change of song (to release
// the song playing); a list that has not by then has not taken the command.
constexpr Nanoseconds kChangeGrace = 5 * platform::kNanosecondsPerSecond;

// What the session gave the machine's world in one period, kept for a replay.
struct Input {
  enum class Kind : uint8_t {
    kKey,       // a key the user typed: to the driver, else into the keyboard buffer
    kBreak,     // Ctrl-Break, taken by the keyboard buffer
    kNext,      // the driver's next song
    kPrevious,  // and previous
    kQuit,      // the driver's end of the player
    kCommand,   // a command of the driver's own
  };
  Nanoseconds time;
  Kind kind;
  platform::KeyCode key{};
  uint32_t command = 0;
};

// What waits until the output has faded out: a seek to a machine time, then a pause (a stop).
struct Pending {
  std::optional<Nanoseconds> seek_to;
  bool pause = false;
  bool stop = false;
  bool any() const { return seek_to || pause; }
};

class Session : public PlayerControls {
 public:
  Session(const PcOptions& options, const platform::MachineConfig& config,
          const std::function<void()>& program, const PacedHost& host)
      : options_(options),
        config_(config),
        program_(program),
        host_(host),
        fade_(options.card ? host.audio : nullptr) {}

  int Run() {
    for (;;) {
      if (const std::optional<int> status = RunMachine()) return *status;
    }
  }

  void Play() override {
    acted_ = true;
    held_.reset();
    pending_.pause = pending_.stop = false;
    if (!pending_.seek_to) fade_.FadeIn();
    paused_ = stopped_ = false;
  }

  void Pause() override {
    acted_ = true;
    if (paused_ || held_) return;
    pending_.pause = true;
    fade_.FadeOut();
  }

  void TogglePause() override {
    if (paused_ || pending_.pause || held_) {
      Play();
    } else {
      Pause();
    }
  }

  void Stop() override {
    acted_ = true;
    if (const auto& song = run_->watch.song()) pending_.seek_to = song->time;
    pending_.pause = pending_.stop = true;
    fade_.FadeOut();
  }

  void SeekBy(Nanoseconds offset) override {
    const Nanoseconds from = pending_.seek_to.value_or(run_->machine.now());
    if (const auto& song = run_->watch.song()) SeekTo(from - song->time + offset);
  }

  void SeekTo(Nanoseconds position) override {
    acted_ = true;
    const auto& song = run_->watch.song();
    if (!song) return;
    // Past the end of a list's song: the next song, from its start.
    if (status_.length && position > *status_.length && status_.can_go_next) {
      Next();
      return;
    }
    pending_.seek_to = song->time + std::max<Nanoseconds>(position, 0);
    fade_.FadeOut();
  }

  void SetMuted(uint8_t channels) override {
    acted_ = true;
    muted_ = channels;
    if (gf1::Gf1Card* card = run_->pc.card()) card->SetMutedVoices(muted_, run_->machine.now());
  }

  void Next() override { ChangeSong(Input::Kind::kNext); }
  void Previous() override { ChangeSong(Input::Kind::kPrevious); }

  // Through the driver's own way when there is one (a list ends first), else as a stop request.
  void Quit() override {
    acted_ = true;
    if (run_->driver != nullptr) {
      GiveListCommand(Input::Kind::kQuit);
      Play();  // the program shuts down on a running machine
    } else {
      ++quit_requests_;
      Play();
    }
  }

  void ListCommand(uint32_t command) override {
    if (run_->driver == nullptr) return;
    acted_ = true;
    Give(Input{run_->machine.now(), Input::Kind::kCommand, {}, command});
  }

  const PlayerStatus& status() const override { return status_; }

 private:
  // What belongs to one machine's run.
  struct MachineRun {
    AssembledPc& pc;
    platform::Machine& machine;
    KeyDriver* driver;
    SongWatch& watch;
    SilenceProbe& silence;
  };

  // One machine from power-on; empty when a seek back ends it, to start again.
  std::optional<int> RunMachine() {
    ResetDataSegment();
    AssembledPc pc(options_, config_);
    platform::Machine& machine = pc.machine();
    // What a replay's program writes was written before.
    const platform::Subscription stdout_listener =
        machine.ListenToStdout([this](std::string_view bytes) {
          if (!replaying_) host_.frontend.WriteStdout(bytes);
        });
    const std::unique_ptr<KeyDriver> driver = host_.driver ? host_.driver(machine) : nullptr;
    SongWatch watch(machine);
    SilenceProbe silence(&fade_);
    // The sink first: the mute renders what is due, frame 0 at power-on among it.
    pc.SetAudioSink(catch_up_to_ ? nullptr : &silence);
    if (pc.card() != nullptr) pc.card()->SetMutedVoices(muted_, machine.now());
    MachineRun run{pc, machine, driver.get(), watch, silence};
    run_ = &run;

    Pacer::Hooks hooks;
    hooks.poll = [this] { return Poll(); };
    hooks.present = [this] {
      if (!catch_up_to_) Present();
    };
    hooks.sleep = host_.sleep;
    if (!hooks.sleep) {
      hooks.sleep = [this](Pacer::Clock::duration time) { host_.frontend.WaitForInput(time); };
    }
    LiveAudioSink* audio = pc.card() != nullptr ? host_.audio : nullptr;
    if (audio != nullptr) hooks.audio_queued = [audio] { return audio->queued(); };
    // The foreground is idle while its last DOS call is console input (08h): it waits for a
    // key. Otherwise, with the card silent, it is loading and may run ahead of real time.
    platform::ServiceLog services(machine);
    uint8_t last_dos_function = 0;
    hooks.may_run_ahead = [&] {
      for (const auto& call : services.calls()) {
        if (call.interrupt == platform::Machine::ServiceCall::kDos) {
          last_dos_function = call.function();
        }
      }
      services.calls().clear();
      const bool silent = pc.card() == nullptr || silence.TakeSilence();
      if (catch_up_to_) return true;
      return silent && last_dos_function != platform::dos_function::kConsoleInput;
    };

    Pacer pacer(machine, std::move(hooks));
    pacer.Start();
    const platform::Machine::RunResult result = machine.Run(program_);
    pc.SetAudioSink(nullptr);
    run_ = nullptr;
    if (std::exchange(restart_, false)) return std::nullopt;
    return result.powered_off ? kPoweredOffStatus : result.exit_code;
  }

  // Every pacing period. True when the user typed or asked for something.
  bool Poll() {
    run_->pc.FlushAudio();
    if (catch_up_to_) {
      const Nanoseconds now = run_->machine.now();
      while (replayed_ < inputs_.size() && inputs_[replayed_].time <= now) {
        Apply(inputs_[replayed_++]);
      }
      if (now < *catch_up_to_) return false;
      EndCatchUp();
    }
    bool any = TakeRequests();
    while (paused_ && !restart_ && !catch_up_to_) {
      Present();
      if (host_.sleep) {
        host_.sleep(kPausedPoll);
      } else {
        host_.frontend.WaitForInput(kPausedPoll);
      }
      TakeRequests();
      any = true;
    }
    return any;
  }

  // The front-end's keys and stop requests, the remotes' requests; then what waited for the
  // fade. True when there were any.
  bool TakeRequests() {
    platform::Machine& machine = run_->machine;
    int stops = host_.take_stop_requests ? host_.take_stop_requests() : 0;
    if (host_.frontend.PollInput(typed_)) ++stops;
    bool any = stops > 0;
    while (const auto key = typed_.Pop()) {
      any = true;
      const std::optional<HostAction> action = host_keys_.Read(*key);
      if (action && !SpaceForTheProgram(*action)) {
        Act(*action);
      } else {
        Give(Input{machine.now(), Input::Kind::kKey, *key});
      }
    }
    // What the fade made ready is done before the remotes are told, so that they hear of it
    // with the front-end, not a poll later.
    CarryWhenReady();
    UpdateStatus();
    for (PlayerRemote* remote : host_.remotes) remote->Exchange(*this);
    stops += std::exchange(quit_requests_, 0);
    if (stops > 0) {
      stop_requests_ += stops;
      break_pending_ = true;
      Play();  // the program shuts down on a running machine
    }
    if (stop_requests_ > 1) {
      machine.PowerOffAt(machine.now());
      return true;
    }
    if (break_pending_ && machine.keyboard().Push(platform::kCtrlBreak)) {
      break_pending_ = false;
      inputs_.push_back(Input{machine.now(), Input::Kind::kBreak});
    }
    CarryWhenReady();
    UpdateStatus();
    return any || std::exchange(acted_, false);
  }

  // A held pause's new song, and what waits for the output to have faded out.
  void CarryWhenReady() {
    HoldAtNewSong();
    if (pending_.any() && (fade_.silent() || run_->pc.card() == nullptr)) {
      Carry(std::exchange(pending_, Pending{}));
    }
  }

  // Before any song plays there is nothing to pause: Space is then the program's own key, the
  // one its "Press any key" waits for.
  bool SpaceForTheProgram(const HostAction& action) const {
    return action.command == HostCommand::kPlayPause && !run_->watch.song() && !paused_ &&
           !pending_.any() && !held_;
  }

  void Act(const HostAction& action) {
    switch (action.command) {
      case HostCommand::kPlayPause:
        TogglePause();
        break;
      case HostCommand::kSeek:
        SeekBy(action.value * platform::kNanosecondsPerSecond);
        break;
      case HostCommand::kToggleMute:
        SetMuted(ToggledMute(muted_, action.value));
        break;
      case HostCommand::kHearAll:
        SetMuted(0);
        break;
      case HostCommand::kSolo:
        SetMuted(SoloMask(muted_, action.value));
        break;
      case HostCommand::kSoloNext:
        break;  // the status shows that the digit is awaited
      case HostCommand::kNext:
        Next();
        break;
      case HostCommand::kPrevious:
        Previous();
        break;
      case HostCommand::kQuit:
        Quit();
        break;
    }
  }

  void GiveListCommand(Input::Kind kind) {
    if (run_->driver != nullptr) Give(Input{run_->machine.now(), kind});
  }

  // The list's next or previous song. A pause or a stop carries over: the machine runs, unheard,
  // until the song has loaded, which then waits at its start (HoldAtNewSong).
  void ChangeSong(Input::Kind kind) {
    KeyDriver* driver = run_->driver;
    // A list to move in: one that plays (a place), or one that can go back (the page's, which
    // can start again from its songs).
    if (driver == nullptr || (!driver->place() && !driver->can_go_previous())) return;
    acted_ = true;
    GiveListCommand(kind);
    if (!paused_ && !pending_.pause && !held_) {
      Play();
      return;
    }
    if (!held_) held_ = Held{stopped_ || pending_.stop, run_->watch.song(), run_->machine.now()};
    paused_ = stopped_ = false;
    pending_ = Pending{};
    fade_.FadeOut();
  }

  // Once the song a held pause waits for plays: paused (or stopped) at its start. A list that
  // lets the song play on (it had nowhere to go) leaves the pause where it stood.
  void HoldAtNewSong() {
    if (!held_ || catch_up_to_) return;
    const std::optional<SongStart>& song = run_->watch.song();
    if (song && song != held_->from) {
      pending_ = Pending{song->time, true, held_->stop};
    } else if (song == held_->from && run_->machine.now() - held_->asked >= kChangeGrace) {
      pending_ = Pending{held_->asked, true, held_->stop};
    } else {
      return;
    }
    held_.reset();
  }

  // Gives an input now, and keeps it.
  void Give(const Input& input) {
    inputs_.push_back(input);
    Apply(input);
  }

  void Apply(const Input& input) {
    platform::Machine& machine = run_->machine;
    KeyDriver* driver = run_->driver;
    switch (input.kind) {
      case Input::Kind::kKey:
        if (driver != nullptr) {
          driver->TypeKey(input.key);
        } else {
          machine.keyboard().Push(input.key);
        }
        break;
      case Input::Kind::kBreak:
        machine.keyboard().Push(platform::kCtrlBreak);
        break;
      case Input::Kind::kNext:
        if (driver != nullptr) driver->NextSong();
        break;
      case Input::Kind::kPrevious:
        if (driver != nullptr) driver->PreviousSong();
        break;
      case Input::Kind::kQuit:
        if (driver != nullptr) driver->Quit();
        break;
      case Input::Kind::kCommand:
        if (driver != nullptr) driver->Command(input.command);
        break;
    }
  }

  // What waited for the fade. A pause first: a seek made while paused stays silent.
  void Carry(const Pending& pending) {
    if (pending.pause) paused_ = true;
    if (pending.stop) stopped_ = true;
    if (pending.seek_to) SeekToTime(*pending.seek_to);
  }

  // Seeks are made at the first pacing period at or after `target`: the machine runs there
  // unheard, or a fresh machine replays the inputs up to there.
  void SeekToTime(Nanoseconds target) {
    platform::Machine& machine = run_->machine;
    const Nanoseconds now = machine.now();
    const Nanoseconds period_time = (target + Pacer::kPeriod - 1) / Pacer::kPeriod * Pacer::kPeriod;
    ++seeks_;
    if (period_time > now) {
      catch_up_to_ = period_time;
      replayed_ = inputs_.size();
      run_->pc.SetAudioSink(nullptr);
    } else if (period_time < now) {
      catch_up_to_ = period_time;
      replaying_ = restart_ = true;
      replayed_ = 0;
      inputs_.erase(std::find_if(inputs_.begin(), inputs_.end(),
                                 [&](const Input& input) { return input.time > period_time; }),
                    inputs_.end());
      machine.PowerOffAt(now);
    } else if (!paused_) {
      fade_.FadeIn();
    }
  }

  void EndCatchUp() {
    // The frames up to here were only counted; from here on they are heard.
    run_->pc.FlushAudio();
    run_->pc.SetAudioSink(&run_->silence);
    catch_up_to_.reset();
    replaying_ = false;
    replayed_ = inputs_.size();
    if (!paused_) fade_.FadeIn();
    acted_ = true;
  }

  void UpdateStatus() {
    const std::optional<SongStart>& song = run_->watch.song();
    const Nanoseconds now = run_->machine.now();
    KeyDriver* driver = run_->driver;
    PlayerStatus status;
    if (song) {
      status.song = song->path;
      status.title = song->title;
      status.position = now - song->time;
      status.length = Length(*song);
    }
    status.playback = stopped_ || (held_ && held_->stop) ? Playback::kStopped
                      : paused_ || held_                 ? Playback::kPaused
                      : song                             ? Playback::kPlaying
                                                         : Playback::kStopped;
    if (driver != nullptr) {
      status.place = driver->place();
      status.can_go_next = status.place.has_value();
      status.can_go_previous = driver->can_go_previous();
    }
    status.muted = muted_;
    status.solo_pending = host_keys_.solo_pending();
    status.seeks = seeks_;
    status.machine_time = now;
    status_ = std::move(status);
  }

  std::optional<Nanoseconds> Length(const SongStart& song) {
    if (!host_.song_length) return std::nullopt;
    const auto key = std::make_pair(song.path, song.anticlick);
    auto known = lengths_.find(key);
    if (known == lengths_.end()) known = lengths_.emplace(key, host_.song_length(song)).first;
    return known->second;
  }

  void Present() {
    StatusText text{StatusLine(status_), StatusTitle(status_)};
    if (text != shown_status_) {
      shown_status_ = std::move(text);
      host_.frontend.ShowStatus(shown_status_);
    }
    const platform::Machine& machine = run_->machine;
    host_.frontend.Present(machine, BlinkVisible(machine.now()));
  }

  const PcOptions& options_;
  const platform::MachineConfig& config_;
  const std::function<void()>& program_;
  const PacedHost& host_;
  OutputFade fade_;
  MachineRun* run_ = nullptr;

  // The inputs given so far, in order, and how many of them a replay has given again.
  std::vector<Input> inputs_;
  size_t replayed_ = 0;
  HostKeyReader host_keys_;
  platform::Keyboard typed_;
  int stop_requests_ = 0;
  int quit_requests_ = 0;
  bool break_pending_ = false;
  bool acted_ = false;  // a request came by a control since the last period

  bool paused_ = false;
  bool stopped_ = false;
  Pending pending_;
  // A pause (or a stop) held over a change of song: the song it was made in.
  struct Held {
    bool stop = false;
    std::optional<SongStart> from;
    Nanoseconds asked = 0;  // the machine time of the change, where the pause stood
  };
  std::optional<Held> held_;
  // The machine runs unheard at full speed to this time; replaying: on a fresh machine, whose
  // output up to there was shown before.
  std::optional<Nanoseconds> catch_up_to_;
  bool replaying_ = false;
  bool restart_ = false;
  uint32_t seeks_ = 0;
  uint8_t muted_ = 0;

  PlayerStatus status_;
  StatusText shown_status_;
  std::map<std::pair<std::filesystem::path, bool>, std::optional<Nanoseconds>> lengths_;
};

}  // namespace

int RunPaced(const PcOptions& options, const platform::MachineConfig& config,
             const std::function<void()>& program, const PacedHost& host) {
  return Session(options, config, program, host).Run();
}

}  // namespace host
