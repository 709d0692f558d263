/*
 * Applies the render's gain and closing fade to each stream and hands the result to the sinks.
 * With no fade, Write sends blocks straight to Emit; otherwise it queues them in held_ and lets go
 * of what can no longer fall inside the fade. Finish must follow the last Write, since it alone
 * knows the length and sends out the held tail. Emit advances written_, the frame index from which
 * the fade is reckoned.
 */
#include "host/render/render_output.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace host {

namespace {

constexpr int64_t kLengthUnknown = std::numeric_limits<int64_t>::max();

// Clamps before the cast because converting a double outside int16_t's range is undefined; 40000
// becomes 32767.
int16_t Saturate(double value) {
  return static_cast<int16_t>(std::clamp(value, double{std::numeric_limits<int16_t>::min()},
                                         double{std::numeric_limits<int16_t>::max()}));
}

// Each held stream from frame `first` on.
std::vector<const int16_t*> From(const std::vector<std::vector<int16_t>>& streams, size_t first) {
  std::vector<const int16_t*> from;
  from.reserve(streams.size());
  for (const std::vector<int16_t>& stream : streams) from.push_back(stream.data() + 2 * first);
  return from;
}

}  // namespace

RenderOutput::RenderOutput(std::vector<gf1::AudioSink*> sinks, gf1::AudioSink* meter,
                           uint32_t rate_hz, const OutputShape& shape)
    : sinks_(std::move(sinks)),
      meter_(meter),
      rate_hz_(rate_hz),
      shape_(shape),
      held_(sinks_.size()),
      scaled_(sinks_.size()) {}

void RenderOutput::Write(std::span<const int16_t* const> streams, size_t frames) {
  if (streams.size() > 1) {
    for (size_t i = 0; i < frames; ++i) {
      bool clipped = false;
      for (size_t side = 0; side < 2; ++side) {
        // Summed in 32 bits so that the stems do not wrap: 20000 + 20000 gives 40000, which
        // differs from a mix held at 32767.
        int32_t sum = 0;
        for (size_t s = 1; s < streams.size(); ++s) sum += streams[s][2 * i + side];
        clipped = clipped || sum != streams[0][2 * i + side];
      }
      clipped_frames_ += clipped ? 1 : 0;
    }
  }
  if (shape_.fade_frames == 0) {
    Emit(streams, frames, written_, kLengthUnknown);
    return;
  }
  // The last fade_frames frames wait for the end, which sets their gains.
  for (size_t s = 0; s < held_.size(); ++s) {
    held_[s].insert(held_[s].end(), streams[s], streams[s] + 2 * frames);
  }
  const size_t held = held_[0].size() / 2 - held_first_;
  const auto fade = static_cast<size_t>(shape_.fade_frames);
  if (held <= fade) return;
  // With a fade of 100 frames and 250 held, 150 go out and 100 stay.
  Emit(From(held_, held_first_), held - fade, written_, kLengthUnknown);
  held_first_ += held - fade;
  // Once the written frames outnumber the waiting ones, they are dropped from the front.
  if (held_first_ > fade) {
    // Exactly `fade` frames remain, fewer than are dropped, which keeps the cost of moving them
    // low.
    for (std::vector<int16_t>& stream : held_) {
      stream.erase(stream.begin(), stream.begin() + 2 * held_first_);
    }
    held_first_ = 0;
  }
}

void RenderOutput::Finish() {
  if (held_.empty() || held_[0].size() / 2 == held_first_) return;
  const size_t held = held_[0].size() / 2 - held_first_;
  // A render shorter than its fade starts partway down: 60 frames with a fade of 100 begin at 0.6
  // of the gain.
  Emit(From(held_, held_first_), held, written_, written_ + static_cast<int64_t>(held));
  for (std::vector<int16_t>& stream : held_) stream.clear();
  held_first_ = 0;
}

void RenderOutput::Emit(std::span<const int16_t* const> streams, size_t frames, int64_t first,
                        int64_t total) {
  const bool fades =
      total != kLengthUnknown && first + static_cast<int64_t>(frames) > total - shape_.fade_frames;
  std::span<const int16_t* const> out = streams;
  std::vector<const int16_t*> scaled;
  if (shape_.gain != 1 || fades) {
    Scale(streams, frames, first, total);
    scaled = From(scaled_, 0);
    out = scaled;
  }
  for (size_t s = 0; s < sinks_.size(); ++s) {
    if (sinks_[s] != nullptr) sinks_[s]->WriteFrames(out[s], frames, rate_hz_);
  }
  if (meter_ != nullptr) meter_->WriteFrames(out[0], frames, rate_hz_);
  written_ += static_cast<int64_t>(frames);
}

void RenderOutput::Scale(std::span<const int16_t* const> streams, size_t frames, int64_t first,
                         int64_t total) {
  for (std::vector<int16_t>& stream : scaled_) stream.resize(2 * frames);
  const int64_t fade_first = total == kLengthUnknown ? kLengthUnknown : total - shape_.fade_frames;
  for (size_t i = 0; i < frames; ++i) {
    const int64_t frame = first + static_cast<int64_t>(i);
    // With a total of 100 and a fade of 4, frames 96 to 99 get 4/4, 3/4, 2/4 and 1/4 of the gain.
    const double gain = frame < fade_first ? shape_.gain
                                           : shape_.gain * static_cast<double>(total - frame) /
                                                 static_cast<double>(shape_.fade_frames);
    for (size_t side = 0; side < 2; ++side) {
      const size_t at = 2 * i + side;
      scaled_[0][at] = Saturate(std::round(gain * streams[0][at]));
      int32_t sum = 0;
      double rounded = 0;
      for (size_t s = 1; s < streams.size(); ++s) {
        sum += streams[s][at];
        // At a gain of 0.5, stems of 1, 1 and 1 have rounded running sums of 1, 1 and 2, so they
        // are written as 1, 0 and 1; rounding each alone would add up to 3.
        const double next = std::round(gain * sum);
        scaled_[s][at] = Saturate(next - rounded);
        rounded = next;
      }
    }
  }
}

}  // namespace host
