#include "host/render/render_sink.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "gf1/memory_sink.h"

namespace host {
namespace {

constexpr uint32_t kRate = 44100;  // 14 voices: frame k at floor(k x 1e9 / 44100) ns

// Frames whose left sample is their index.
std::vector<int16_t> Frames(int first, int count) {
  std::vector<int16_t> frames;
  for (int i = first; i < first + count; ++i) frames.insert(frames.end(), {int16_t(i), 0});
  return frames;
}

std::vector<int> LeftSamples(const gf1::MemorySink& sink) {
  std::vector<int> left;
  for (size_t i = 0; i < sink.samples().size(); i += 2) left.push_back(sink.samples()[i]);
  return left;
}

TEST(RenderSinkTest, KeepsTheFramesDueAfterTheStartAndByTheEnd) {
  gf1::MemorySink output;
  RenderOutput kept({&output}, nullptr, kRate, {});
  RenderSink sink(kept, kRate);
  // Frame 10 is due at 226757 ns, frame 20 at 453514 ns, frame 30 at 680272 ns.
  const std::vector<int16_t> early = Frames(0, 25);
  sink.WriteFrames(early.data(), 25, kRate);
  sink.StartAt(226'756);  // frames 0..9 are due by then
  const std::vector<int16_t> late = Frames(25, 15);
  sink.EndAt(680'272);  // frame 30 is the last due by then
  sink.WriteFrames(late.data(), 15, kRate);
  std::vector<int> expected;
  for (int i = 10; i <= 30; ++i) expected.push_back(i);
  EXPECT_EQ(LeftSamples(output), expected);
  EXPECT_EQ(sink.frames_written(), 21);
}

TEST(RenderSinkTest, AStartAfterEveryHeldFrameWritesNothingYet) {
  gf1::MemorySink output;
  RenderOutput kept({&output}, nullptr, kRate, {});
  RenderSink sink(kept, kRate);
  const std::vector<int16_t> frames = Frames(0, 5);
  sink.WriteFrames(frames.data(), 5, kRate);
  sink.StartAt(1'000'000);  // frame 44 is the last due
  EXPECT_TRUE(output.samples().empty());
  const std::vector<int16_t> more = Frames(5, 45);
  sink.WriteFrames(more.data(), 45, kRate);
  EXPECT_EQ(LeftSamples(output), (std::vector<int>{45, 46, 47, 48, 49}));
}

TEST(RenderSinkTest, AnotherRateIsAFault) {
  gf1::MemorySink output;
  RenderOutput kept({&output}, nullptr, kRate, {});
  RenderSink sink(kept, kRate);
  const std::vector<int16_t> frames = Frames(0, 1);
  EXPECT_THROW(sink.WriteFrames(frames.data(), 1, 19293), std::runtime_error);
}

// The card's stems come after each block's mix; the window cuts every stream alike.
TEST(RenderSinkTest, GathersTheStemsOfEachBlockWithItsMix) {
  gf1::MemorySink mix;
  gf1::MemorySink first;
  gf1::MemorySink second;
  RenderOutput kept({&mix, &first, &second}, nullptr, kRate, {});
  RenderSink sink(kept, kRate);
  ASSERT_EQ(sink.stem_inputs().size(), 2u);
  const auto block = [&](int from) {
    const std::vector<int16_t> a = Frames(from, 10);
    std::vector<int16_t> b = Frames(from, 10);
    for (int16_t& sample : b) sample = static_cast<int16_t>(sample * 2);
    std::vector<int16_t> sum = a;
    for (size_t i = 0; i < sum.size(); ++i) sum[i] = static_cast<int16_t>(a[i] + b[i]);
    sink.WriteFrames(sum.data(), 10, kRate);
    sink.stem_inputs()[0]->WriteFrames(a.data(), 10, kRate);
    sink.stem_inputs()[1]->WriteFrames(b.data(), 10, kRate);
  };
  block(0);
  sink.StartAt(0, 5);  // frame 0 is due at 0; then 5 more
  block(10);
  EXPECT_EQ(LeftSamples(first),
            (std::vector<int>{6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
  EXPECT_EQ(LeftSamples(second).front(), 12);
  EXPECT_EQ(LeftSamples(mix).back(), 57);
  EXPECT_EQ(sink.frames_written(), 14);
}

// What a load renders before the start is mostly one frame over and over: held in runs, it
// comes out frame for frame, in every stream, wherever the start falls.
TEST(RenderSinkTest, HeldRunsOfOneFrameComeOutFrameForFrame) {
  // Blocks of the mix; the stem is each mix sample plus 1000.
  std::vector<std::vector<int16_t>> blocks;
  const auto repeat = [&](int16_t left, int count) {
    std::vector<int16_t> frames;
    for (int i = 0; i < count; ++i) frames.insert(frames.end(), {left, int16_t(-left)});
    blocks.push_back(frames);
  };
  repeat(7, 20);
  repeat(7, 30);  // the same frame goes on
  repeat(9, 10);  // another
  blocks.push_back(Frames(100, 10));
  repeat(7, 9000);  // longer than a chunk of repeats passed on
  blocks.push_back(Frames(200, 3));
  std::vector<int16_t> all;
  for (const auto& block : blocks) all.insert(all.end(), block.begin(), block.end());
  const int total = static_cast<int>(all.size() / 2);
  for (const int start : {0, 15, 20, 55, 61, 70, 4000, total - 2}) {
    SCOPED_TRACE(start);
    gf1::MemorySink mix;
    gf1::MemorySink stem;
    RenderOutput kept({&mix, &stem}, nullptr, kRate, {});
    RenderSink sink(kept, kRate);
    for (const auto& block : blocks) {
      std::vector<int16_t> plus = block;
      for (int16_t& sample : plus) sample = static_cast<int16_t>(sample + 1000);
      sink.WriteFrames(block.data(), block.size() / 2, kRate);
      sink.stem_inputs()[0]->WriteFrames(plus.data(), plus.size() / 2, kRate);
    }
    sink.StartAt(0, start - 1);  // frame 0 is due at 0; then start - 1 more
    const std::vector<int16_t> expected(all.begin() + 2 * start, all.end());
    EXPECT_EQ(mix.samples(), expected);
    ASSERT_EQ(stem.samples().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(stem.samples()[i], expected[i] + 1000) << i;
    }
  }
}

}  // namespace
}  // namespace host
