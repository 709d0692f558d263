// Live audio through SDL: the card's frames are converted to the device's rate on the machine's
// thread and handed to the device's thread through a lock-free ring holding at most about
// 80 ms. An underrun plays silence; frames that do not fit are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>

#include "host/core/live_audio_sink.h"
#include "platform/machine_time.h"

namespace host {

class SdlAudioSink : public LiveAudioSink {
 public:
  static constexpr platform::Nanoseconds kMaxQueued = 80'000'000;

  // Opens the default audio device; without one, says so in one line on diagnostics and
  // returns nullptr (the player then runs silent).
  static std::unique_ptr<LiveAudioSink> Open(std::ostream& diagnostics);
};

}  // namespace host
