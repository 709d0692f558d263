// What a render keeps, on its way to the files: the mix and its stems frame by frame, scaled by
// a gain (for a loudness target) and by a fade-out over the last frames, then written. Scaled
// stems are cut from the scaled running sum of the stems, R(g x (s1 + .. + si)) -
// R(g x (s1 + .. + si-1)), so that they still add up to the scaled mix wherever the card's mix
// did not clip; at a gain of 1 every frame passes unchanged.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gf1/audio_sink.h"

namespace host {

struct OutputShape {
  double gain = 1;          // on every frame
  int64_t fade_frames = 0;  // the fade-out: frame k of the last F has (F - k) / F of the gain
};

class RenderOutput {
 public:
  // sinks[0] takes the mix (nullptr: only measured), sinks[1..] the stems (the card's voices 0,
  // 1, ... alone, the last one the rest); meter, when given, the mix as written.
  RenderOutput(std::vector<gf1::AudioSink*> sinks, gf1::AudioSink* meter, uint32_t rate_hz,
               const OutputShape& shape);

  size_t streams() const { return sinks_.size(); }
  // streams[0] the mix, then the stems: `frames` interleaved stereo frames each.
  void Write(std::span<const int16_t* const> streams, size_t frames);
  // The render has ended: the frames held back for the fade go out, faded.
  void Finish();

  // Frames the mix holds less than its stems: where the card's sum saturated.
  int64_t clipped_frames() const { return clipped_frames_; }

 private:
  // Writes `frames` frames of the streams starting at frame `first` of the render, each frame
  // at the gain its place in the fade gives it (the render being `total` frames long).
  void Emit(std::span<const int16_t* const> streams, size_t frames, int64_t first, int64_t total);
  void Scale(std::span<const int16_t* const> streams, size_t frames, int64_t first, int64_t total);

  std::vector<gf1::AudioSink*> sinks_;
  gf1::AudioSink* meter_;
  uint32_t rate_hz_;
  OutputShape shape_;
  int64_t written_ = 0;  // frames emitted
  int64_t clipped_frames_ = 0;
  // The frames received last, per stream, from held_first_ on: at most fade_frames once the
  // frames before them are written.
  std::vector<std::vector<int16_t>> held_;
  size_t held_first_ = 0;
  std::vector<std::vector<int16_t>> scaled_;  // one piece of each stream, scaled
};

}  // namespace host
