// The crunched-image decoder, byte stream by byte stream.
#include "screens/crunched_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds short hand-written images to DecodeCrunchedImage and checks the character and attribute
// cells it leaves in a 64 KiB text segment. Decode gives every image a fresh segment filled with
// this value, so a cell that still holds it shows where the decoder stopped writing. The marker
// works because no image here produces 0xEE as a character or an attribute.
constexpr uint8_t kUntouched = 0xEE;

// A row is 160 bytes: 80 cells, each a character followed by its attribute. Row 1, column 2 thus
// has its character at 164 and its attribute at 165.
struct Segment {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(0x10000, kUntouched);
  uint8_t Char(int row, int column) const { return bytes[row * 160 + column * 2]; }
  uint8_t Attr(int row, int column) const { return bytes[row * 160 + column * 2 + 1]; }
};

Segment Decode(const std::vector<uint8_t>& image) {
  Segment segment;
  DecodeCrunchedImage(image.data(), static_cast<uint16_t>(image.size()), segment.bytes.data());
  return segment;
}

TEST(CrunchedImage, CharactersBeforeAnyColourAreBlackOnBlack) {
  const Segment s = Decode({'H', 'i'});
  EXPECT_EQ(s.Char(0, 0), 'H');
  EXPECT_EQ(s.Attr(0, 0), 0x00);
  EXPECT_EQ(s.Char(0, 1), 'i');
  EXPECT_EQ(s.Attr(0, 1), 0x00);
  EXPECT_EQ(s.Char(0, 2), kUntouched);
}

TEST(CrunchedImage, ColourCodesChangeOnlyTheirPartOfTheAttribute) {
  struct Case {
    std::vector<uint8_t> codes;
    uint8_t attribute;
  };
  const Case cases[] = {
      {{0x0E}, 0x0E},                  // foreground
      {{0x14}, 0x40},                  // background
      {{0x17, 0x0F}, 0x7F},            // both
      {{0x0E, 0x11, 27}, 0x9E},        // blink toggled on
      {{0x0E, 27, 0x13}, 0xBE},        // background keeps blink and foreground
      {{0x0E, 27, 0x03}, 0x83},        // foreground keeps blink and background
      {{0x0E, 27, 27}, 0x0E},          // toggled twice
      {{0x0E, 28, 29, 30, 31}, 0x0E},  // 28..31 change nothing
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image = c.codes;
    // A colour code writes no cell itself, so its effect shows only in the next character.
    image.push_back('x');
    const Segment s = Decode(image);
    EXPECT_EQ(s.Attr(0, 0), c.attribute) << int{c.codes.back()};
    EXPECT_EQ(s.Char(0, 0), 'x');
    EXPECT_EQ(s.Char(0, 1), kUntouched);
  }
}

TEST(CrunchedImage, CodesFrom28To31ConsumeOneByteAndWriteNothing) {
  const Segment s = Decode({0x07, 0x10, 'A', 28, 'B', 29, 30, 31, 'C'});
  EXPECT_EQ(s.Char(0, 0), 'A');
  EXPECT_EQ(s.Char(0, 1), 'B');
  EXPECT_EQ(s.Char(0, 2), 'C');
  EXPECT_EQ(s.Char(0, 3), kUntouched);
}

TEST(CrunchedImage, BlankRunOf255WritesThreeRowsAndSixteenCells) {
  const Segment s = Decode({0x0E, 0x11, 25, 255});
  // The count byte is one less than the run: 255 gives 256 cells, or 3 * 80 + 16.
  for (int cell = 0; cell < 256; ++cell) {
    ASSERT_EQ(s.bytes[cell * 2], ' ') << cell;
    ASSERT_EQ(s.bytes[cell * 2 + 1], 0x1E) << cell;
  }
  EXPECT_EQ(s.Char(3, 15), ' ');
  EXPECT_EQ(s.Char(3, 16), kUntouched);
}

TEST(CrunchedImage, CharacterRunRepeatsAnyCharacterIncludingCodes) {
  const Segment s = Decode({0x0A, 0x10, 26, 2, 0x16, 26, 0, 24, 'z'});
  // Count 2 gives three copies and count 0 gives one. The z on the same row, still in 0x0A, shows
  // that 0x16 and 24 did not act as codes.
  for (int column = 0; column < 3; ++column) EXPECT_EQ(s.Char(0, column), 0x16);
  EXPECT_EQ(s.Char(0, 3), 24);  // a run writes the new-line code as a character
  EXPECT_EQ(s.Char(0, 4), 'z');
  EXPECT_EQ(s.Attr(0, 4), 0x0A);
}

TEST(CrunchedImage, NewLineGoesBelowTheLineStartNotBelowAnOverflow) {
  // 100 cells on line 0 run 20 cells into row 1; the new line starts on row 1 all the same.
  const Segment s = Decode({0x07, 0x10, 26, 99, 'x', 24, 'y', 24, 'z'});
  EXPECT_EQ(s.Char(0, 79), 'x');
  // Cells 80 to 99 of the run fell on row 1, columns 0 to 19; y overwrites the first of them.
  EXPECT_EQ(s.Char(1, 0), 'y');
  EXPECT_EQ(s.Char(1, 1), 'x');
  EXPECT_EQ(s.Char(1, 19), 'x');
  EXPECT_EQ(s.Char(1, 20), kUntouched);
  EXPECT_EQ(s.Char(2, 0), 'z');
}

TEST(CrunchedImage, AnImageCutInsideARunStops) {
  // The runs lack, in turn, the blank count, the character count and the character to repeat.
  for (const std::vector<uint8_t>& image : std::vector<std::vector<uint8_t>>{
           {0x07, 0x10, 'a', 25}, {0x07, 0x10, 'a', 26}, {0x07, 0x10, 'a', 26, 5}}) {
    const Segment s = Decode(image);
    EXPECT_EQ(s.Char(0, 0), 'a');
    EXPECT_EQ(s.Char(0, 1), kUntouched);
  }
}

TEST(CrunchedImage, OffsetsWrapInsideTheSegment) {
  // 410 new lines take the line start to 410 * 160 = 65600, that is offset 64 of the segment.
  std::vector<uint8_t> image(410, 24);
  image.push_back('w');
  const Segment s = Decode(image);
  EXPECT_EQ(s.bytes[64], 'w');
}

}  // namespace
