#include "host/live_session.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/assembled_pc.h"
#include "host/card_irq.h"
#include "host/headless_runner.h"
#include "host/pacer.h"
#include "host/play_list.h"
#include "host/sdl_audio_sink.h"
#include "host/silence_probe.h"
#include "host/stop_signals.h"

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

// The VGA blinks attribute bit 7 at about 1.9 Hz: 16 frames on, 16 off.
constexpr platform::Nanoseconds kBlinkHalfPeriod = 266'666'667;

}  // namespace

LiveOutcome RunLive(const HostOptions& options, const platform::MachineConfig& config,
                    const std::function<void()>& program, LiveFrontend& frontend,
                    const std::vector<std::filesystem::path>& songs) {
  AssembledPc pc(options.pc, config);
  platform::Machine& machine = pc.machine();
  machine.SetStdoutSink([&frontend](std::string_view bytes) { frontend.WriteStdout(bytes); });
  std::unique_ptr<PlayList> list;
  if (!songs.empty()) {
    list = std::make_unique<PlayList>(machine, config.drive_c, songs, options.play.repeat);
    list->Start();
  }
  // The keys typed on the host: to the play list while it drives the player.
  platform::Keyboard typed;

  StopSignals signals;
  int stop_requests = 0;
  bool break_pending = false;
  // True when the user typed or asked to stop.
  auto poll = [&] {
    const int requests = signals.Take() + (frontend.PollInput(typed) ? 1 : 0);
    bool any = requests > 0;
    while (const auto key = typed.Pop()) {
      any = true;
      if (list) {
        list->TypeKey(*key);
      } else {
        machine.keyboard().Push(*key);
      }
    }
    if (requests > 0) {
      stop_requests += requests;
      break_pending = true;
    }
    if (stop_requests > 1) {
      machine.PowerOffAt(machine.now());
      return any;
    }
    if (break_pending && machine.keyboard().Push(platform::kCtrlBreak)) break_pending = false;
    return any;
  };
  Pacer::Hooks hooks;
  hooks.poll = [&] {
    const bool typed = poll();
    pc.FlushAudio();
    return typed;
  };
  hooks.wait = [&frontend](Pacer::Clock::duration time) { frontend.WaitForInput(time); };
  hooks.present = [&] { frontend.Present(machine, machine.now() / kBlinkHalfPeriod % 2 == 0); };

  std::unique_ptr<SdlAudioSink> audio;
  if (pc.card() != nullptr) {
    std::ostringstream audio_fault;
    audio = SdlAudioSink::Open(audio_fault);
    if (!audio) frontend.ShowNotice(Chomp(audio_fault.str()));
    if (const auto fault = CardIrqFault(UltrasndOf(config))) {
      frontend.ShowNotice("zunda: " + *fault + ", so songs load but never play");
      frontend.ShowNotice(
          "zunda: the card interrupts on IRQ 2, 3, 5, 7, 11, 12 or 15 (ULTRASND's "
          "fourth field)");
    }
  }
  if (audio) hooks.audio_queued = [&audio] { return audio->queued(); };
  // Without a device the card still renders, so that its silence is known.
  SilenceProbe silence(audio.get());
  pc.SetAudioSink(&silence);
  // The foreground is idle while its last DOS call is console input (08h): it waits for a key.
  // Otherwise, with the card silent, it is loading and may run ahead of real time.
  std::vector<platform::Machine::ServiceCall> services;
  uint8_t last_dos_function = 0;
  machine.AddServiceRecorder(&services);
  hooks.may_run_ahead = [&] {
    for (const auto& call : services) {
      if (call.interrupt == 0x21) last_dos_function = static_cast<uint8_t>(call.ax >> 8);
    }
    services.clear();
    const bool silent = pc.card() == nullptr || silence.TakeSilence();
    return silent && last_dos_function != 0x08;
  };

  Pacer pacer(machine, std::move(hooks));
  pacer.Start();
  const platform::Machine::RunResult result = machine.Run(program);
  machine.RemoveServiceRecorder(&services);
  pc.SetAudioSink(nullptr);
  return LiveOutcome{result.powered_off ? kPoweredOffStatus : result.exit_code,
                     signals.last_signal()};
}

int ExitStatusAfter(const LiveOutcome& outcome) {
  if (outcome.stop_signal == 0) return outcome.status;
  if (outcome.stop_signal != SIGQUIT) {
    // Death by a signal skips the flush of stdio at exit, so it is done here. The default action
    // must be in place before the raise, or a handler could take the signal.
    std::fflush(nullptr);
    std::signal(outcome.stop_signal, SIG_DFL);
    std::raise(outcome.stop_signal);
  }
  // SIGQUIT comes here without a raise: 128 + 3 = 131.
  return 128 + outcome.stop_signal;
}

}  // namespace host
