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
  RenderSink sink(output, kRate);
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
  RenderSink sink(output, kRate);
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
  RenderSink sink(output, kRate);
  const std::vector<int16_t> frames = Frames(0, 1);
  EXPECT_THROW(sink.WriteFrames(frames.data(), 1, 19293), std::runtime_error);
}

}  // namespace
}  // namespace host
