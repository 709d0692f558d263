#include "host/render/render_sink.h"

#include <algorithm>
#include <stdexcept>

namespace host {

namespace {
// Loading a song through the player's menus takes a few seconds of machine time. Room for that
// many held frames is set aside at once, so that they are not copied as they grow; untouched, the
// room is only address space.
constexpr size_t kHeldSeconds = 8;
}  // namespace

RenderSink::RenderSink(gf1::AudioSink& output, uint32_t rate_hz)
    : output_(output),
      rate_hz_(rate_hz),
      clock_(0, static_cast<uint32_t>(gf1::MixingClock::kSlotHz / rate_hz)) {
  held_.reserve(2 * size_t{rate_hz} * kHeldSeconds);
}

void RenderSink::StartAt(platform::Nanoseconds start) {
  start_frame_ = FramesDueBy(start);
  const int64_t skip =
      std::clamp<int64_t>(*start_frame_ - held_first_, 0, static_cast<int64_t>(held_.size() / 2));
  Pass(held_.data() + 2 * skip, held_first_ + skip, static_cast<int64_t>(held_.size() / 2) - skip);
  held_.clear();
  held_.shrink_to_fit();
}

void RenderSink::EndAt(platform::Nanoseconds end) {
  end_frame_ = FramesDueBy(end);
}

platform::Nanoseconds RenderSink::EndAfter(int64_t frames) {
  end_frame_ = *start_frame_ + frames;
  return clock_.DueTime(*end_frame_);
}

void RenderSink::WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) {
  if (rate_hz != rate_hz_) {
    throw std::runtime_error("the card changed its mixing rate during the render");
  }
  const int64_t first = received_;
  received_ += static_cast<int64_t>(frames);
  if (start_frame_) {
    Pass(interleaved_stereo, first, static_cast<int64_t>(frames));
  } else {
    if (held_.empty()) held_first_ = first;
    held_.insert(held_.end(), interleaved_stereo, interleaved_stereo + 2 * frames);
  }
}

// Passes on the part of frames [first, first + count) that lies inside the window.
void RenderSink::Pass(const int16_t* interleaved_stereo, int64_t first, int64_t count) {
  int64_t begin = std::max(first, *start_frame_);
  int64_t end = first + count;
  if (end_frame_) end = std::min(end, *end_frame_);
  if (end <= begin) return;
  output_.WriteFrames(interleaved_stereo + 2 * (begin - first), static_cast<size_t>(end - begin),
                      rate_hz_);
  written_ += end - begin;
}

}  // namespace host
