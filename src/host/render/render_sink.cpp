/*
 * Cuts the window between a start and an end frame out of the card's audio. The mix and, through
 * StemInput, each stem enter by Take, which gathers a block until its last stream arrives. The
 * block then goes to Pass, or to Hold while the start is unknown; StartAt replays the held runs
 * through the same Pass. Streams must come in order, the mix first, with equal frame counts,
 * because a single counter, received_, places them all in time.
 */
#include "host/render/render_sink.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace host {

namespace {
// Held frames repeated over a run are passed on this many at a time.
constexpr size_t kRepeatChunkFrames = 4096;

// Whether every frame of the stream's block is its first (compared whole, so that the loop
// vectorises).
bool Constant(const int16_t* interleaved_stereo, size_t frames) {
  // Left and right are compared together as one 32-bit word. The first frame is read
  // unconditionally, so `frames` must be at least 1; Hold returns early on an empty block.
  uint32_t first;
  std::memcpy(&first, interleaved_stereo, sizeof first);
  uint32_t differs = 0;
  for (size_t i = 1; i < frames; ++i) {
    uint32_t frame;
    std::memcpy(&frame, interleaved_stereo + 2 * i, sizeof frame);
    differs |= frame ^ first;
  }
  return differs == 0;
}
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
      copies_(output.streams() - 1) {
  // Stream 0 is the mix, which comes through WriteFrames, so the stems count from 1. stems_ owns
  // the inputs; stem_inputs_ lends out plain pointers to them.
  for (size_t stream = 1; stream < output.streams(); ++stream) {
    stems_.push_back(std::make_unique<StemInput>(*this, stream));
    stem_inputs_.push_back(stems_.back().get());
  }
}

// Defined here, where StemInput is complete, as destroying the unique_ptrs requires.
RenderSink::~RenderSink() = default;

void RenderSink::StartAt(platform::Nanoseconds start, int64_t skip_frames) {
  // Set before PassHeld, which reads it, as does Pass.
  start_frame_ = FramesDueBy(start) + skip_frames;
  PassHeld();
}

void RenderSink::PassHeld() {
  std::vector<const int16_t*> streams(block_.size());
  std::vector<std::vector<int16_t>> repeats(block_.size());
  for (const HeldRun& run : held_) {
    const int64_t end = run.first + run.count;
    const int64_t begin = std::max(run.first, *start_frame_);
    if (!run.repeated) {
      if (begin >= end) continue;
      for (size_t s = 0; s < streams.size(); ++s) {
        // For a run of 500 frames from 1000 and a start of 1200, this skips 200 frames, or 400
        // samples, and 300 are passed on.
        streams[s] = run.streams[s].data() + 2 * (begin - run.first);
      }
      Pass(streams, begin, end - begin);
      continue;
    }
    // A run of 10000 frames goes out as 4096, 4096 and 1808; one that ends before the start skips
    // the loop.
    for (int64_t at = begin; at < end;) {
      const auto chunk = static_cast<size_t>(
          std::min<int64_t>(end - at, static_cast<int64_t>(kRepeatChunkFrames)));
      for (size_t s = 0; s < streams.size(); ++s) {
        repeats[s].resize(2 * chunk);
        for (size_t i = 0; i < chunk; ++i) {
          repeats[s][2 * i] = run.streams[s][0];
          repeats[s][2 * i + 1] = run.streams[s][1];
        }
        streams[s] = repeats[s].data();
      }
      Pass(streams, at, static_cast<int64_t>(chunk));
      at += static_cast<int64_t>(chunk);
    }
  }
  held_.clear();
  held_.shrink_to_fit();
}

void RenderSink::EndAt(platform::Nanoseconds end) {
  end_frame_ = FramesDueBy(end);
}

platform::Nanoseconds RenderSink::EndAfter(int64_t frames) {
  // The start must be known by now: reading an empty optional is undefined.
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
  // The last stream needs no copy, since the block is used up before this call returns. Without
  // stems, the mix itself is the last.
  block_[stream] = interleaved_stereo;
  const int64_t first = received_;
  // Advances once per block, not per stream, and also for frames that are held or dropped.
  received_ += static_cast<int64_t>(frames);
  if (start_frame_) {
    Pass(block_, first, static_cast<int64_t>(frames));
    return;
  }
  Hold(first, frames);
}

// A block whose streams each repeat one frame extends a run of that frame, or starts one.
void RenderSink::Hold(int64_t first, size_t frames) {
  if (frames == 0) return;
  const bool constant = std::all_of(block_.begin(), block_.end(), [&](const int16_t* stream) {
    return Constant(stream, frames);
  });
  const auto count = static_cast<int64_t>(frames);
  if (constant) {
    if (!held_.empty() && held_.back().repeated) {
      HeldRun& last = held_.back();
      // Both samples of every stream must match the run's; one stem that differs starts a new run.
      const bool same = std::equal(block_.begin(), block_.end(), last.streams.begin(),
                                   [](const int16_t* stream, const std::vector<int16_t>& held) {
                                     return stream[0] == held[0] && stream[1] == held[1];
                                   });
      if (same) {
        last.count += count;
        return;
      }
    }
    HeldRun run{first, count, true, {}};
    for (const int16_t* stream : block_) run.streams.emplace_back(stream, stream + 2);
    held_.push_back(std::move(run));
    return;
  }
  // Varying blocks in a row share one run, as their frames are consecutive; after a repeated run a
  // new one starts, which keeps held_ in time order.
  if (held_.empty() || held_.back().repeated) {
    held_.push_back(HeldRun{first, 0, false, std::vector<std::vector<int16_t>>(block_.size())});
  }
  HeldRun& run = held_.back();
  for (size_t s = 0; s < block_.size(); ++s) {
    run.streams[s].insert(run.streams[s].end(), block_[s], block_[s] + 2 * frames);
  }
  run.count += count;
}

// Passes on the part of frames [first, first + count) that lies inside the window.
void RenderSink::Pass(const std::vector<const int16_t*>& streams, int64_t first, int64_t count) {
  // With frames 900 to 1099 in the block, a start of 1000 and an end of 1050, 50 frames are
  // written from offset 100.
  const int64_t begin = std::max(first, *start_frame_);
  int64_t end = first + count;
  if (end_frame_) end = std::min(end, *end_frame_);
  if (end <= begin) return;
  std::vector<const int16_t*> window;
  window.reserve(streams.size());
  for (const int16_t* stream : streams) window.push_back(stream + 2 * (begin - first));
  output_.Write(window, static_cast<size_t>(end - begin));
  // Counts frames handed to the output, including those it still holds back for a fade.
  written_ += end - begin;
}

}  // namespace host
