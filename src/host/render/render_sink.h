// The audio of a render: the card's frames between two machine times, passed on to a sound
// file. The start becomes known only a little after it has passed, so frames are held back
// until then; the end is known when it comes.
//
// Frame times follow the card's own frame clock (gf1/mixing_clock.h) from power-on, at the
// rate the card has then. The card must keep that rate: a change throws std::runtime_error.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gf1/audio_sink.h"
#include "gf1/mixing_clock.h"
#include "platform/machine_time.h"

namespace host {

class RenderSink : public gf1::AudioSink {
 public:
  // output receives the frames due after `start` and by `end`; rate_hz is the card's rate at
  // power-on.
  RenderSink(gf1::AudioSink& output, uint32_t rate_hz);

  // Frames due by `start` are dropped; those held after them are passed on.
  void StartAt(platform::Nanoseconds start);
  // Frames due after `end` are dropped. Call it before the card renders past `end`.
  void EndAt(platform::Nanoseconds end);
  // After StartAt: exactly `frames` frames are passed on, the rest dropped. Returns the machine
  // time by which the last of them is due. Call it before the card renders past that.
  platform::Nanoseconds EndAfter(int64_t frames);

  // Frames passed on so far.
  int64_t frames_written() const { return written_; }
  uint32_t rate_hz() const { return rate_hz_; }

  void WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) override;

 private:
  // Frames due by machine time t: the index of the first frame after it.
  int64_t FramesDueBy(platform::Nanoseconds t) const { return clock_.FramesDue(t); }
  void Pass(const int16_t* interleaved_stereo, int64_t first, int64_t count);

  gf1::AudioSink& output_;
  uint32_t rate_hz_;
  gf1::MixingClock clock_;
  int64_t received_ = 0;                // frames the card has rendered
  std::optional<int64_t> start_frame_;  // empty: not known yet, frames are held
  std::optional<int64_t> end_frame_;
  std::vector<int16_t> held_;  // frames from held_first_ on, before the start is known
  int64_t held_first_ = 0;
  int64_t written_ = 0;
};

}  // namespace host
