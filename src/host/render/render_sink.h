// The audio of a render: the card's frames between two machine times, passed on to the render's
// output (render_output.h): the mix, and the stems when the card gives them. The start becomes
// known only a little after it has passed, so frames are held back until then; the end is known
// when it comes.
//
// Frame times follow the card's own frame clock (gf1/mixing_clock.h) from power-on, at the
// rate the card has then. The card must keep that rate: a change throws std::runtime_error.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gf1/audio_sink.h"
#include "gf1/mixing_clock.h"
#include "host/render/render_output.h"
#include "platform/machine_time.h"

namespace host {

class RenderSink : public gf1::AudioSink {
 public:
  // output receives the frames due after `start` and by `end`; rate_hz is the card's rate at
  // power-on. The sink itself takes the card's mix; stem_inputs() the card's stems, one for
  // each of the output's streams after the mix.
  RenderSink(RenderOutput& output, uint32_t rate_hz);
  ~RenderSink() override;
  RenderSink(const RenderSink&) = delete;
  RenderSink& operator=(const RenderSink&) = delete;

  // Frames due by `start`, and `skip` frames more, are dropped; those held after them are
  // passed on.
  void StartAt(platform::Nanoseconds start, int64_t skip = 0);
  // Frames due after `end` are dropped. Call it before the card renders past `end`.
  void EndAt(platform::Nanoseconds end);
  // After StartAt: exactly `frames` frames are passed on, the rest dropped. Returns the machine
  // time by which the last of them is due. Call it before the card renders past that.
  platform::Nanoseconds EndAfter(int64_t frames);

  // Frames passed on so far.
  int64_t frames_written() const { return written_; }
  uint32_t rate_hz() const { return rate_hz_; }

  // The card's mix. Each block of it comes before that block's stems.
  void WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) override;
  // Where the card's stems go (gf1::Gf1Card::SetStemSinks), in order.
  const std::vector<gf1::AudioSink*>& stem_inputs() const { return stem_inputs_; }

 private:
  class StemInput;

  // Frames due by machine time t: the index of the first frame after it.
  int64_t FramesDueBy(platform::Nanoseconds t) const { return clock_.FramesDue(t); }
  // One stream's block of `frames` frames; the last stream's completes the block.
  void Take(size_t stream, const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz);
  // The block's frames [first, first + count) of every stream.
  void Pass(const std::vector<const int16_t*>& streams, int64_t first, int64_t count);

  RenderOutput& output_;
  uint32_t rate_hz_;
  gf1::MixingClock clock_;
  std::vector<std::unique_ptr<StemInput>> stems_;
  std::vector<gf1::AudioSink*> stem_inputs_;
  std::vector<const int16_t*> block_;         // the streams of the block being gathered
  std::vector<std::vector<int16_t>> copies_;  // the block's streams before its last one
  int64_t received_ = 0;                      // frames the card has rendered
  std::optional<int64_t> start_frame_;        // empty: not known yet, frames are held
  std::optional<int64_t> end_frame_;
  // The frames held before the start, in runs: frames as the card gave them, or one frame of
  // each stream over and over (the silence a song's load renders is held in a few bytes).
  struct HeldRun {
    int64_t first = 0;
    int64_t count = 0;
    bool repeated = false;
    std::vector<std::vector<int16_t>> streams;  // each stream's frames; one when repeated
  };
  void Hold(int64_t first, size_t frames);
  // Passes on the held frames from the start on, and lets them go.
  void PassHeld();
  std::vector<HeldRun> held_;
  int64_t written_ = 0;
};

}  // namespace host
