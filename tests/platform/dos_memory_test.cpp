/*
 * Checks a first-fit allocator of paragraphs in which each block follows one control paragraph,
 * and Allocate returns a segment or, when it fails, the largest size available.
 */
#include "platform/dos_memory.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DosMemory, LargestFreeBlockIsReportedByAFailedRequest) {
  DosMemory arena(0x1000, 17101);
  uint16_t result = 0;
  EXPECT_FALSE(arena.Allocate(0xFFFF, &result));
  EXPECT_EQ(result, 17101);
  EXPECT_EQ(arena.AllocatedBlocks(), 0u);
}

TEST(DosMemory, BlocksCarryAControlParagraphAndFreedNeighboursMerge) {
  DosMemory arena(0x1000, 1000);
  uint16_t a = 0, b = 0, c = 0;
  ASSERT_TRUE(arena.Allocate(100, &a));
  ASSERT_TRUE(arena.Allocate(200, &b));
  EXPECT_EQ(a, 0x1001);
  EXPECT_EQ(b, 0x1001 + 100 + 1);
  // 1000 - 101 - 201 leaves 698 after the second block.
  EXPECT_EQ(arena.LargestFree(), 1000 - 100 - 1 - 200 - 1);
  EXPECT_TRUE(arena.Free(a));
  EXPECT_FALSE(arena.Free(a));  // already free
  EXPECT_FALSE(arena.Free(0x1234));
  ASSERT_TRUE(arena.Allocate(50, &c));
  EXPECT_EQ(c, a);  // first fit
  EXPECT_TRUE(arena.Free(c));
  EXPECT_TRUE(arena.Free(b));
  // Freeing b last joins it with the free space on both sides into one block again.
  EXPECT_EQ(arena.LargestFree(), 1000);
  EXPECT_EQ(arena.AllocatedParagraphs(), 0u);
}

TEST(DosMemory, ExactFitAndExhaustion) {
  DosMemory arena(0x1000, 300);
  uint16_t s = 0;
  ASSERT_TRUE(arena.Allocate(300, &s));
  EXPECT_FALSE(arena.Allocate(1, &s));
  // Nothing is left, so the size 0 replaces the segment in s.
  EXPECT_EQ(s, 0);
}

}  // namespace
}  // namespace platform
