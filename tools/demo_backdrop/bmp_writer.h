// Uncompressed 8-bit BMP files of 320 x 200 pixels with a 256-colour palette.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace demo_backdrop {

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 200;
inline constexpr int kPaletteSize = 256;

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// A picture of palette indices, top row first.
struct IndexedImage {
  std::array<Rgb, kPaletteSize> palette{};
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kWidth * kHeight, 0);

  uint8_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * kWidth + x]; }
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * kWidth + x]; }
};

// The BMP file: a 14-byte file header, a 40-byte info header, the palette as blue, green, red
// and a zero byte per entry (the pixel data thus starts at byte 1078), then the rows, bottom
// row first. A row of 320 bytes needs no padding.
std::vector<uint8_t> WriteBmp(const IndexedImage& image);

}  // namespace demo_backdrop
