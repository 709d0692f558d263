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

class RenderSink::StemInput : public gf1::AudioSink {
 public:
  StemInput(RenderSink& sink, size_t stream) : sink_(sink), stream_(stream) {}
  void WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) override {
    sink_.Take(stream_, interleaved_stereo, frames, rate_hz);
  }

 private:
  RenderSink& sink_;
  size_t stream_;
};

RenderSink::RenderSink(RenderOutput& output, uint32_t rate_hz)
    : output_(output),
      rate_hz_(rate_hz),
      clock_(0, static_cast<uint32_t>(gf1::MixingClock::kSlotHz / rate_hz)),
      block_(output.streams()),
      copies_(output.streams() - 1),
      held_(output.streams()) {
  for (size_t stream = 1; stream < output.streams(); ++stream) {
    stems_.push_back(std::make_unique<StemInput>(*this, stream));
    stem_inputs_.push_back(stems_.back().get());
  }
  for (std::vector<int16_t>& held : held_) held.reserve(2 * size_t{rate_hz} * kHeldSeconds);
}

RenderSink::~RenderSink() = default;

void RenderSink::StartAt(platform::Nanoseconds start, int64_t skip_frames) {
  start_frame_ = FramesDueBy(start) + skip_frames;
  const auto held = static_cast<int64_t>(held_[0].size() / 2);
  const int64_t skip = std::clamp<int64_t>(*start_frame_ - held_first_, 0, held);
  std::vector<const int16_t*> streams;
  streams.reserve(held_.size());
  for (const std::vector<int16_t>& stream : held_) streams.push_back(stream.data() + 2 * skip);
  Pass(streams, held_first_ + skip, held - skip);
  for (std::vector<int16_t>& stream : held_) {
    stream.clear();
    stream.shrink_to_fit();
  }
}

void RenderSink::EndAt(platform::Nanoseconds end) {
  end_frame_ = FramesDueBy(end);
}

platform::Nanoseconds RenderSink::EndAfter(int64_t frames) {
  end_frame_ = *start_frame_ + frames;
  return clock_.DueTime(*end_frame_);
}

void RenderSink::WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) {
  Take(0, interleaved_stereo, frames, rate_hz);
}

void RenderSink::Take(size_t stream, const int16_t* interleaved_stereo, size_t frames,
                      uint32_t rate_hz) {
  if (rate_hz != rate_hz_) {
    throw std::runtime_error("the card changed its mixing rate during the render");
  }
  if (stream + 1 < block_.size()) {
    // Kept until the block's last stream comes.
    copies_[stream].assign(interleaved_stereo, interleaved_stereo + 2 * frames);
    block_[stream] = copies_[stream].data();
    return;
  }
  block_[stream] = interleaved_stereo;
  const int64_t first = received_;
  received_ += static_cast<int64_t>(frames);
  if (start_frame_) {
    Pass(block_, first, static_cast<int64_t>(frames));
    return;
  }
  if (held_[0].empty()) held_first_ = first;
  for (size_t s = 0; s < block_.size(); ++s) {
    held_[s].insert(held_[s].end(), block_[s], block_[s] + 2 * frames);
  }
}

// Passes on the part of frames [first, first + count) that lies inside the window.
void RenderSink::Pass(const std::vector<const int16_t*>& streams, int64_t first, int64_t count) {
  const int64_t begin = std::max(first, *start_frame_);
  int64_t end = first + count;
  if (end_frame_) end = std::min(end, *end_frame_);
  if (end <= begin) return;
  std::vector<const int16_t*> window;
  window.reserve(streams.size());
  for (const int16_t* stream : streams) window.push_back(stream + 2 * (begin - first));
  output_.Write(window, static_cast<size_t>(end - begin));
  written_ += end - begin;
}

}  // namespace host
