// An audio device that a live run paces the machine by: it takes the card's frames and tells
// how much of them still waits to be played.
#pragma once

#include "gf1/audio_sink.h"
#include "platform/machine_time.h"

namespace host {

class LiveAudioSink : public gf1::AudioSink {
 public:
  // Audio waiting for the device, in time.
  virtual platform::Nanoseconds queued() const = 0;
};

}  // namespace host
