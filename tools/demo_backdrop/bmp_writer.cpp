/*
 * Serialises an indexed image as an uncompressed 8-bit BMP. WriteBmp appends file header, info
 * header, palette and pixels in that order, so the sequence of Put calls is itself the layout. The
 * sizes and offsets it stores come from the constants, not from the bytes written.
 */
#include "demo_backdrop/bmp_writer.h"

namespace demo_backdrop {

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize + 4 * kPaletteSize;
// BMP rows take up a multiple of four bytes. No padding is counted here or written below, so
// kWidth must be such a multiple.
constexpr uint32_t kPixelBytes = kWidth * kHeight;
constexpr uint32_t kPixelsPerMetre = 2835;  // 72 dots an inch

// Low byte first; bits above the sixteenth are dropped.
void Put16(std::vector<uint8_t>* out, uint32_t value) {
  out->push_back(static_cast<uint8_t>(value));
  out->push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>* out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

}  // namespace

std::vector<uint8_t> WriteBmp(const IndexedImage& image) {
  std::vector<uint8_t> out;
  out.reserve(kPixelOffset + kPixelBytes);
  out.push_back('B');
  out.push_back('M');
  Put32(&out, kPixelOffset + kPixelBytes);
  Put32(&out, 0);  // reserved
  Put32(&out, kPixelOffset);
  Put32(&out, kInfoHeaderSize);
  Put32(&out, kWidth);
  Put32(&out, kHeight);  // positive: bottom row first
  Put16(&out, 1);        // planes
  Put16(&out, 8);        // bits per pixel
  Put32(&out, 0);        // no compression
  Put32(&out, kPixelBytes);
  Put32(&out, kPixelsPerMetre);
  Put32(&out, kPixelsPerMetre);
  Put32(&out, kPaletteSize);  // colours used
  Put32(&out, 0);             // all colours important
  for (const Rgb& colour : image.palette) {
    // BMP stores blue first and fills each entry to four bytes with a zero.
    out.insert(out.end(), {colour.blue, colour.green, colour.red, 0});
  }
  // Runs upwards to match the positive height; the other direction would show the picture upside
  // down.
  for (int y = kHeight - 1; y >= 0; --y) {
    const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * kWidth;
    out.insert(out.end(), row, row + kWidth);
  }
  return out;
}

}  // namespace demo_backdrop
