#include "host/live_session.h"

#include <iostream>

#include "host/paced_session.h"
#include "host/play_list.h"
#include "host/sdl_audio_sink.h"
#include "host/stop_signals.h"

namespace host {

int RunLive(const HostOptions& options, const platform::MachineConfig& config,
            const std::function<void()>& program, LiveFrontend& frontend,
            const std::vector<std::filesystem::path>& songs) {
  StopSignals signals;
  std::unique_ptr<SdlAudioSink> audio;
  if (options.pc.card) audio = SdlAudioSink::Open(std::cerr);
  PacedHost host{frontend, audio.get(), [&signals] { return signals.Take(); }, {}, {}};
  if (!songs.empty()) {
    host.driver = [&](platform::Machine& machine) {
      auto list = std::make_unique<PlayList>(machine, config.drive_c, songs, options.play.repeat);
      list->Start();
      return std::unique_ptr<KeyDriver>(std::move(list));
    };
  }
  return RunPaced(options.pc, config, program, host);
}

}  // namespace host
