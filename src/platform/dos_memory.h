// The DOS memory arena: conventional memory handed out in 16-byte paragraphs. Each block is
// preceded by a one-paragraph control block, as in DOS, so a block's segment is its control
// block's plus one. Allocation is first fit; freed neighbours merge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class DosMemory {
 public:
  // The arena starts with one free block of free_paragraphs at segment first_segment + 1.
  DosMemory(uint16_t first_segment, uint16_t free_paragraphs);

  // On success stores the new block's segment; otherwise stores the largest free block's size.
  bool Allocate(uint16_t paragraphs, uint16_t* segment_or_largest);
  bool Free(uint16_t segment);
  uint16_t LargestFree() const;
  // Paragraphs held by allocated blocks (control blocks not counted).
  uint32_t AllocatedParagraphs() const;
  size_t AllocatedBlocks() const;

 private:
  struct Block {
    uint16_t segment;  // first paragraph of the block itself
    uint16_t size;
    bool free;
  };
  std::vector<Block> blocks_;  // in address order
};

}  // namespace platform
