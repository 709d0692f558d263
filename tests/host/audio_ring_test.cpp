#include "host/live/audio_ring.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace host {
namespace {

std::vector<int16_t> Frames(int first, size_t count) {
  std::vector<int16_t> samples;
  for (size_t i = 0; i < count; ++i) {
    samples.push_back(static_cast<int16_t>(first + i));
    samples.push_back(static_cast<int16_t>(-(first + static_cast<int>(i))));
  }
  return samples;
}

TEST(AudioRingTest, FullDropsAndEmptyReadsSilence) {
  AudioRing ring(4);
  EXPECT_EQ(ring.capacity_frames(), 4u);
  EXPECT_EQ(ring.Write(Frames(1, 3).data(), 3), 3u);
  EXPECT_EQ(ring.Write(Frames(4, 3).data(), 3), 1u);  // frames 5 and 6 are dropped
  EXPECT_EQ(ring.queued_frames(), 4u);
  std::vector<int16_t> out(12, 99);
  EXPECT_EQ(ring.Read(out.data(), 6), 4u);
  EXPECT_EQ(out, (std::vector<int16_t>{1, -1, 2, -2, 3, -3, 4, -4, 0, 0, 0, 0}));
  EXPECT_EQ(ring.queued_frames(), 0u);
  // Wrapping round the end of the storage keeps the order.
  EXPECT_EQ(ring.Write(Frames(10, 3).data(), 3), 3u);
  EXPECT_EQ(ring.Read(out.data(), 2), 2u);
  EXPECT_EQ(ring.Write(Frames(13, 3).data(), 3), 3u);
  EXPECT_EQ(ring.Read(out.data(), 4), 4u);
  EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 8),
            (std::vector<int16_t>{12, -12, 13, -13, 14, -14, 15, -15}));
}

// A producer and a consumer on two threads see every frame once, in order (run under the
// sanitizers this also checks the ring's memory ordering for data races).
TEST(AudioRingTest, FramesCrossThreadsInOrder) {
  AudioRing ring(64);
  constexpr int kFrames = 20000;
  std::thread producer([&] {
    for (int next = 0; next < kFrames;) {
      const std::vector<int16_t> frame = Frames(next, 1);
      if (ring.Write(frame.data(), 1) == 1) {
        ++next;
      } else {
        std::this_thread::yield();
      }
    }
  });
  int expected = 0;
  bool in_order = true;
  std::vector<int16_t> out(2 * 16);
  while (expected < kFrames) {
    const size_t got = ring.Read(out.data(), 16);
    for (size_t i = 0; i < got; ++i) {
      in_order &= out[i * 2] == static_cast<int16_t>(expected) &&
                  out[i * 2 + 1] == static_cast<int16_t>(-expected);
      ++expected;
    }
    if (got == 0) std::this_thread::yield();
  }
  producer.join();
  EXPECT_TRUE(in_order);
}

}  // namespace
}  // namespace host
