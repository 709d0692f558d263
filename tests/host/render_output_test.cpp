/*
 * Feeds RenderOutput known streams and compares what reaches its sinks with values worked out
 * here. WriteInPieces drives both tests: it writes the streams in step, stream 0 being the mix,
 * and then calls Finish. One test checks the shape of the fade-out, the other that scaled stems
 * still sum to the scaled mix.
 */
#include "host/render/render_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "gf1/memory_sink.h"

namespace host {
namespace {

constexpr uint32_t kRate = 44100;

// Writes `frames` frames of each stream in pieces of uneven sizes.
void WriteInPieces(RenderOutput& output, const std::vector<std::vector<int16_t>>& streams,
                   size_t frames) {
  // The sizes add up to 623 frames a round, so the start of a fade usually falls inside a piece
  // and not at its edge.
  const size_t pieces[] = {1, 7, 512, 3, 100};
  size_t at = 0;
  for (size_t n = 0; at < frames; ++n) {
    const size_t piece = std::min(pieces[n % 5], frames - at);
    std::vector<const int16_t*> from;
    from.reserve(streams.size());
    for (const std::vector<int16_t>& stream : streams) from.push_back(stream.data() + 2 * at);
    output.Write(from, piece);
    at += piece;
  }
  // The output is never told the total, so only here can it learn which frames were the last and
  // must fade.
  output.Finish();
}

// The fade-out's frame k of F has (F - k) / F of the level; the frames before it are untouched.
TEST(RenderOutputTest, FadesTheLastFramesLinearly) {
  const struct {
    size_t frames;
    // With 400 frames and a fade of 1000, the first frame has k = 600 and starts at 4000 of 10000.
    // A fade of one frame has k = 0 at the last frame and changes nothing.
    int64_t fade;
  } cases[] = {{3000, 1000}, {1000, 1000}, {400, 1000}, {2000, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    gf1::MemorySink sink;
    RenderOutput output({&sink}, nullptr, kRate, {.fade_frames = c.fade});
    WriteInPieces(output, {std::vector<int16_t>(2 * c.frames, 10000)}, c.frames);
    ASSERT_EQ(sink.frames(), c.frames);
    const auto total = static_cast<int64_t>(c.frames);
    for (int64_t i = 0; i < total; ++i) {
      const int64_t k = i - (total - c.fade);
      const double level = k < 0 ? 1 : static_cast<double>(c.fade - k) / c.fade;
      ASSERT_EQ(sink.left(i), std::lround(10000 * level)) << "frame " << i;
      ASSERT_EQ(sink.right(i), sink.left(i));
    }
  }
}

// Scaled stems are cut from the scaled running sum: they add up to the scaled mix wherever the
// card's mix did not saturate.
TEST(RenderOutputTest, ScaledStemsStillAddUpToTheScaledMix) {
  constexpr size_t kFrames = 5000;
  constexpr size_t kStems = 3;
  std::mt19937 rng(7);
  std::vector<std::vector<int16_t>> streams(kStems + 1, std::vector<int16_t>(2 * kFrames));
  int64_t saturated = 0;
  for (size_t i = 0; i < kFrames; ++i) {
    bool clipped = false;
    for (size_t side = 0; side < 2; ++side) {
      int32_t sum = 0;
      for (size_t s = 1; s <= kStems; ++s) {
        // Each stem lies within -15000..15000, so three can reach 45000 and some frames saturate
        // the mix.
        streams[s][2 * i + side] =
            static_cast<int16_t>(static_cast<int32_t>(rng() % 30001) - 15000);
        sum += streams[s][2 * i + side];
      }
      clipped = clipped || std::abs(sum) > 32767;
      streams[0][2 * i + side] = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
    }
    saturated += clipped ? 1 : 0;
  }
  for (const double gain : {0.37, 1.0, 1.9}) {
    SCOPED_TRACE(gain);
    std::vector<gf1::MemorySink> sinks(kStems + 1);
    // The sinks are all made before their addresses are taken; growing the vector later would
    // leave these pointers dangling.
    std::vector<gf1::AudioSink*> to;
    to.reserve(sinks.size());
    for (gf1::MemorySink& sink : sinks) to.push_back(&sink);
    gf1::MemorySink meter;
    RenderOutput output(to, &meter, kRate, {.gain = gain, .fade_frames = 777});
    WriteInPieces(output, streams, kFrames);
    // The same count is expected at each gain: it concerns frames whose mix arrived saturated, and
    // a frame clipped on both sides counts once.
    EXPECT_EQ(output.clipped_frames(), saturated);
    EXPECT_EQ(meter.samples(), sinks[0].samples());
    for (size_t at = 0; at < 2 * kFrames; ++at) {
      int32_t in = 0;
      int32_t out = 0;
      for (size_t s = 1; s <= kStems; ++s) {
        in += streams[s][at];
        // Rounding each stem alone would drift: three samples of 1 at gain 0.37 give 0 + 0 + 0,
        // but the mix gives 1. The running sums 0.37, 0.74 and 1.11 round to 0, 1 and 1, so the
        // stems are 0, 1 and 0.
        out += sinks[s].samples()[at];
      }
      if (std::abs(in) > 32767 || std::abs(std::lround(in * gain)) > 32767) continue;
      ASSERT_EQ(out, sinks[0].samples()[at]) << "sample " << at;
    }
  }
}

}  // namespace
}  // namespace host
