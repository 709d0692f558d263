#include "host/main/live_session.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "host/core/exit_status.h"
#include "host/core/paced_session.h"
#include "host/core/shown_name.h"
#include "host/menus/card_settings_check.h"
#include "host/menus/play_list.h"
#include "host/process/live_module.h"
#include "host/process/stop_signals.h"
#include "host/render/render_song.h"
#include "shell/data_segment.h"

namespace host {

namespace {

std::string Chomp(std::string line) {
  while (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

std::optional<std::string> UltrasndOf(const platform::MachineConfig& config) {
  for (const auto& [name, value] : config.environment) {
    if (name == "ULTRASND") return value;
  }
  return std::nullopt;
}

}  // namespace

LiveOutcome RunLive(const HostOptions& options, const platform::MachineConfig& config,
                    const std::function<void()>& program, LiveFrontend& frontend,
                    const StartPlan* plan, PlayerRemote* media_controls) {
  StopSignals signals;
  std::unique_ptr<LiveAudioSink> audio;
  if (options.pc.card) {
    std::ostringstream audio_fault;
    audio = LoadLiveModule().open_audio(audio_fault);
    if (!audio) frontend.ShowNotice(ShownMessage(Chomp(audio_fault.str())));
    if (const auto missing = MissingInterruptLine(PlayerCardSettings(UltrasndOf(config)))) {
      frontend.ShowNotice("zunda: " + *missing + ", so songs load but never play");
      frontend.ShowNotice("zunda: the card interrupts on IRQ " + UsableIrqs(" or ") +
                          " (ULTRASND's fourth field)");
    }
  }
  bool refused = false;
  // Once each: a seek back replays the list on a fresh machine, refusals and all.
  std::set<std::string> refusals;
  const auto refuse = [&](const std::string& line) {
    if (refusals.insert(line).second) frontend.ShowNotice("zunda: " + line);
    refused = true;
  };
  if (plan != nullptr) {
    for (const std::string& line : plan->refusals) refuse(line);
  }
  PacedHost host{frontend, audio.get(), [&signals] { return signals.Take(); }, {}, {}, {}, {}};
  if (media_controls != nullptr) host.remotes.push_back(media_controls);
  // In the middle of the live run: the program's data segment is put aside meanwhile.
  host.song_length = [&](const SongStart& song) -> std::optional<platform::Nanoseconds> {
    const SavedDataSegment saved;
    ResetDataSegment();
    try {
      return SongLength(options, song.path, song.anticlick, program);
    } catch (const std::exception&) {
      return std::nullopt;  // a song that does not play through, a folder gone: no length shown
    }
  };
  if (plan != nullptr && !plan->songs.empty()) {
    // One order for every machine of the run: a seek back replays the same list.
    const unsigned shuffle_seed = std::random_device{}();
    host.driver = [&, shuffle_seed](platform::Machine& machine) {
      auto list =
          std::make_unique<PlayList>(machine, config.drive_c, plan->songs, options.play.repeat);
      if (options.play.shuffle) list->Shuffle(shuffle_seed);
      list->OnRefusal(refuse);
      list->Start();
      return std::unique_ptr<KeyDriver>(std::move(list));
    };
  }
  LiveOutcome outcome{
      RunPaced(options.pc, config, program, host), signals.last_signal(), {}, refused};
  // Where ULTRASND names a port with no card, the player says so and ends: the run failed.
  if (outcome.stop_signal == 0 && outcome.status != kPoweredOffStatus) {
    const std::optional<uint16_t> card_port =
        options.pc.card ? std::optional{options.pc.card_port} : std::nullopt;
    outcome.fault = MissingCard(PlayerCardSettings(UltrasndOf(config)), card_port).value_or("");
  }
  return outcome;
}

int ExitStatusAfter(const LiveOutcome& outcome) {
  if (!outcome.fault.empty()) return kHostErrorStatus;
  if (outcome.stop_signal == 0) {
    return outcome.status == 0 && outcome.refused ? kHostErrorStatus : outcome.status;
  }
  if (outcome.stop_signal != SIGQUIT) {
    std::fflush(nullptr);
    std::signal(outcome.stop_signal, SIG_DFL);
    std::raise(outcome.stop_signal);
  }
  return 128 + outcome.stop_signal;
}

}  // namespace host
