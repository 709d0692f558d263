/*
 * Checks the painted backdrop as the bytes of a finished BMP file. Most tests share one cached
 * copy and read it through small helpers that know the file's layout: headers, then the palette at
 * 54, then the pixels at 1078. The writer is also tried on a tiny hand-made image, where each
 * expected byte is known.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "demo_backdrop/backdrop.h"
#include "demo_backdrop/backdrop_palette.h"

namespace demo_backdrop {
namespace {

const std::vector<uint8_t>& BackdropBytes() {
  // Painted once, on first use, and shared by the tests.
  static const std::vector<uint8_t> bytes = WriteBmp(PaintBackdrop());
  return bytes;
}

uint32_t Word16(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | (bytes[at + 1] << 8);
}

// Brightness as the player weighs it: the 6-bit colour register values added up.
int RegisterSum(const std::vector<uint8_t>& bmp, int index) {
  // Palette entries take four bytes each after 54 bytes of headers. Shifting by 2 turns 0..255
  // into 0..63, so white sums to 189.
  const size_t at = 54 + 4 * static_cast<size_t>(index);
  return (bmp[at] >> 2) + (bmp[at + 1] >> 2) + (bmp[at + 2] >> 2);
}

// The file's pixel at (x, y), y counted from the top.
uint8_t FilePixel(const std::vector<uint8_t>& bmp, int x, int y) {
  // Rows are stored bottom first: y = 199 starts at 1078, and y = 0 at 1078 + 199 * 320.
  return bmp[1078 + static_cast<size_t>(kHeight - 1 - y) * kWidth + x];
}

TEST(DemoBackdrop, HeaderIsWhatThePlayerAccepts) {
  const std::vector<uint8_t>& bmp = BackdropBytes();
  ASSERT_EQ(bmp.size(), 1078u + 64000u);
  EXPECT_EQ(Word16(bmp, 0), 0x4D42u);
  EXPECT_EQ(Word16(bmp, 10), 1078u);
  EXPECT_EQ(Word16(bmp, 18), 320u);
  EXPECT_EQ(Word16(bmp, 22), 200u);
  EXPECT_EQ(Word16(bmp, 28), 8u);
  EXPECT_EQ(Word16(bmp, 30), 0u) << "uncompressed";
  // The file size is a 32-bit field, joined here from its low and high halves.
  EXPECT_EQ(Word16(bmp, 2) | Word16(bmp, 4) << 16, bmp.size());
}

TEST(DemoBackdrop, WriterStoresPaletteAsBlueGreenRedAndRowsBottomFirst) {
  IndexedImage image;
  image.palette[1] = {3, 128, 255};
  image.At(0, kHeight - 1) = 1;  // bottom left
  image.At(kWidth - 1, 0) = 2;   // top right
  const std::vector<uint8_t> bmp = WriteBmp(image);
  // Entry 1 lies at 54 + 4 = 58; its red 3, green 128 and blue 255 come out reversed, followed by
  // a zero.
  EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 58, bmp.begin() + 62),
            (std::vector<uint8_t>{255, 128, 3, 0}));
  EXPECT_EQ(bmp[1078], 1);
  EXPECT_EQ(bmp.back(), 2);
}

TEST(DemoBackdrop, TraceColourIsTheUniqueBrightestAndUnused) {
  const std::vector<uint8_t>& bmp = BackdropBytes();
  const int trace = RegisterSum(bmp, kTraceColour);
  for (int index = 0; index < kPaletteSize; ++index) {
    if (index != kTraceColour) {
      // Strictly less, so even a tie with the trace colour fails.
      EXPECT_LT(RegisterSum(bmp, index), trace) << index;
    }
  }
  for (size_t i = 1078; i < bmp.size(); ++i) {
    ASSERT_NE(bmp[i], kTraceColour) << "pixel " << i - 1078;
  }
}

TEST(DemoBackdrop, ScopeBandHoldsOnlyTheSmoothSky) {
  const std::vector<uint8_t>& bmp = BackdropBytes();
  for (int y = kCalmTop; y <= kCalmBottom; ++y) {
    const uint8_t colour = FilePixel(bmp, kCalmLeft, y);
    EXPECT_LT(colour, kSkyFirst + kSkySteps) << y;
    for (int x = kCalmLeft; x <= kCalmRight; ++x) {
      ASSERT_EQ(FilePixel(bmp, x, y), colour) << x << "," << y;
    }
    if (y > kCalmTop) {
      // Neighbouring rows may differ by one palette step at most, which keeps the gradient free of
      // jumps.
      EXPECT_LE(std::abs(colour - FilePixel(bmp, kCalmLeft, y - 1)), 1) << y;
    }
  }
}

TEST(DemoBackdrop, IsTheSameOnEveryRun) {
  // Paints afresh and compares with the cached copy, so any random or leftover state would show.
  EXPECT_EQ(WriteBmp(PaintBackdrop()), BackdropBytes());
}

}  // namespace
}  // namespace demo_backdrop
