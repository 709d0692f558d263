#include "host/core/paced_session.h"

#include <vector>

#include "host/core/assembled_pc.h"
#include "host/core/display_frame.h"
#include "host/core/exit_status.h"
#include "host/core/silence_probe.h"
#include "platform/service_functions.h"

namespace host {

int RunPaced(const PcOptions& options, const platform::MachineConfig& config,
             const std::function<void()>& program, const PacedHost& host) {
  AssembledPc pc(options, config);
  platform::Machine& machine = pc.machine();
  LiveFrontend& frontend = host.frontend;
  const platform::Subscription stdout_listener =
      machine.ListenToStdout([&frontend](std::string_view bytes) { frontend.WriteStdout(bytes); });

  const std::unique_ptr<KeyDriver> driver = host.driver ? host.driver(machine) : nullptr;
  // The keys typed on the host: to the driver while there is one.
  platform::Keyboard typed;

  int stop_requests = 0;
  bool break_pending = false;
  // True when the user typed or asked to stop.
  auto poll = [&] {
    const int requests = (host.take_stop_requests ? host.take_stop_requests() : 0) +
                         (frontend.PollInput(typed) ? 1 : 0);
    bool any = requests > 0;
    while (const auto key = typed.Pop()) {
      any = true;
      if (driver) {
        driver->TypeKey(*key);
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
  hooks.present = [&] { frontend.Present(machine, BlinkVisible(machine.now())); };
  hooks.sleep = host.sleep;
  if (!hooks.sleep) {
    hooks.sleep = [&frontend](Pacer::Clock::duration time) { frontend.WaitForInput(time); };
  }

  LiveAudioSink* audio = pc.card() != nullptr ? host.audio : nullptr;
  if (audio != nullptr) hooks.audio_queued = [audio] { return audio->queued(); };
  SilenceProbe silence(audio);
  pc.SetAudioSink(&silence);
  // The foreground is idle while its last DOS call is console input (08h): it waits for a key.
  // Otherwise, with the card silent, it is loading and may run ahead of real time.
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
    return silent && last_dos_function != platform::dos_function::kConsoleInput;
  };

  Pacer pacer(machine, std::move(hooks));
  pacer.Start();
  const platform::Machine::RunResult result = machine.Run(program);
  pc.SetAudioSink(nullptr);
  return result.powered_off ? kPoweredOffStatus : result.exit_code;
}

}  // namespace host
