/*
 * Keeps the arena as one address-ordered list of free and allocated blocks, each with a
 * one-paragraph control block in front. Allocate splits a free block and Free joins free
 * neighbours again, so both count that paragraph. Only the bookkeeping happens here; callers deal
 * in segment numbers.
 */
#include "platform/dos_memory.h"

#include <algorithm>

namespace platform {

DosMemory::DosMemory(uint16_t first_segment, uint16_t free_paragraphs) {
  blocks_.push_back(Block{static_cast<uint16_t>(first_segment + 1), free_paragraphs, true});
}

uint16_t DosMemory::LargestFree() const {
  uint16_t largest = 0;
  for (const Block& b : blocks_) {
    if (b.free) largest = std::max(largest, b.size);
  }
  return largest;
}

bool DosMemory::Allocate(uint16_t paragraphs, uint16_t* segment_or_largest) {
  for (size_t i = 0; i < blocks_.size(); ++i) {
    Block& b = blocks_[i];
    if (!b.free || b.size < paragraphs) continue;
    // Taking 4 paragraphs from a free block of 10 at 101h leaves rest 6, so the tail starts at
    // 106h with size 5. A rest of 1 gives a tail of size 0.
    const uint16_t rest = static_cast<uint16_t>(b.size - paragraphs);
    b.free = false;
    if (rest > 0) {
      b.size = paragraphs;
      // The remainder keeps one paragraph for its control block.
      const Block tail{static_cast<uint16_t>(b.segment + paragraphs + 1),
                       static_cast<uint16_t>(rest - 1), true};
      // Inserting may move the vector's storage and leave b dangling, so the segment is read
      // through the index afterwards.
      blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
    }
    *segment_or_largest = blocks_[i].segment;
    return true;
  }
  *segment_or_largest = LargestFree();
  return false;
}

bool DosMemory::Free(uint16_t segment) {
  const auto it = std::find_if(blocks_.begin(), blocks_.end(),
                               [segment](const Block& b) { return b.segment == segment; });
  // Only the exact segment of an allocated block is accepted; freeing it twice fails.
  if (it == blocks_.end() || it->free) return false;
  it->free = true;
  // Merge runs of free blocks; each merged control block becomes part of the free space.
  for (size_t i = 0; i + 1 < blocks_.size();) {
    if (blocks_[i].free && blocks_[i + 1].free) {
      // Sizes 4 and 5 merge to 10, undoing the split.
      blocks_[i].size = static_cast<uint16_t>(blocks_[i].size + blocks_[i + 1].size + 1);
      blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    } else {
      // The index stays put after a merge, so three free blocks in a row collapse in one pass.
      ++i;
    }
  }
  return true;
}

uint32_t DosMemory::AllocatedParagraphs() const {
  uint32_t total = 0;
  for (const Block& b : blocks_) {
    if (!b.free) total += b.size;
  }
  return total;
}

size_t DosMemory::AllocatedBlocks() const {
  return static_cast<size_t>(
      std::count_if(blocks_.begin(), blocks_.end(), [](const Block& b) { return !b.free; }));
}

}  // namespace platform
