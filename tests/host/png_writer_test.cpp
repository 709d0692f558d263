/*
 * Puts a picture straight into the emulated machine's video memory, has WriteDisplayPng save it,
 * and reads the file back through libpng to check single dots. No program runs on the machine:
 * PutCell fills text cells, and the graphics test writes pixels and colour registers itself. The
 * expected positions follow from the cell size in text mode and from the doubling in mode 13h.
 */
#include "host/headless/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace host {
namespace {

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  // Packs a dot as 0xRRGGBB, the form of the colour constants. Rows follow each other without
  // padding, and x and y must lie inside the picture, as nothing checks them.
  uint32_t At(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }
};

Decoded ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
  // Set between the two read calls: libpng converts to this format as it finishes, and
  // PNG_IMAGE_SIZE depends on it, so the buffer can be sized only afterwards.
  image.format = PNG_FORMAT_RGB;
  Decoded decoded{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  decoded.rgb.resize(PNG_IMAGE_SIZE(image));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr));
  return decoded;
}

class PngWriterTest : public testing::Test {
 protected:
  std::string OutputPath() const { return (folder_.path() / "screen.png").string(); }

  void PutCell(int row, int column, uint8_t character, uint8_t attribute) {
    // A row is 80 cells of two bytes, so row 1, column 0 lies 160 bytes into the page.
    uint8_t* cell = machine_.memory() + platform::Vga::TextPageAddress(0) + row * 160 + column * 2;
    cell[0] = character;
    cell[1] = attribute;
  }

  test_support::TempFolder folder_;
  platform::Machine machine_{platform::MachineConfig{}};
};

// Attribute 1Eh is colour 14 on colour 1, yellow on blue. The default palette's 6-bit levels 42
// and 21 become AAh and 55h.
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kBlue = 0x0000AA;
constexpr uint32_t kYellow = 0xFFFF55;

TEST_F(PngWriterTest, TextModeIs720By400WithNineDotCells) {
  PutCell(0, 0, 0xDB, 0x1E);  // full block: all eight dots, and the ninth (C0h-DFh)
  PutCell(0, 1, 0xB1, 0x1E);  // medium shade: its ninth column stays background
  PutCell(1, 0, 0xC4, 0x1E);  // horizontal line: dots rows 7 and 8 in the fonts of VGAs
  PutCell(2, 0, 'X', 0x9E);   // blinking: drawn in its visible phase
  WriteDisplayPng(machine_, OutputPath());
  const Decoded png = ReadPng(OutputPath());
  ASSERT_EQ(png.width, 720);
  ASSERT_EQ(png.height, 400);
  for (int x = 0; x < 9; ++x) EXPECT_EQ(png.At(x, 5), kYellow) << x;
  // Column 17 is the ninth of the second cell, which spans 9 to 17.
  EXPECT_EQ(png.At(9 + 8, 5), kBlue);
  // The line's dots run through the ninth column into the next cell's first.
  int line_rows = 0;
  // Text row 1 covers dot rows 16 to 31. Which of them hold the line is left to the font; the
  // count below makes sure that at least one does.
  for (int y = 16; y < 32; ++y) {
    if (png.At(0, y) == kYellow) {
      ++line_rows;
      EXPECT_EQ(png.At(8, y), kYellow) << y;
    } else {
      EXPECT_EQ(png.At(8, y), kBlue) << y;
    }
  }
  EXPECT_GT(line_rows, 0);
  int lit = 0;
  for (int y = 32; y < 48; ++y) {
    for (int x = 0; x < 9; ++x) lit += png.At(x, y) == kYellow;
  }
  EXPECT_GT(lit, 10);
  // The rest of the page is the cleared screen: blanks on black.
  EXPECT_EQ(png.At(719, 399), kBlack);
  // This dot falls in text row 12, column 44, far from the cells written above.
  EXPECT_EQ(png.At(400, 200), kBlack);
}

TEST_F(PngWriterTest, Mode13IsDoubledThroughTheColourRegisters) {
  machine_.vga().SetMode(0x13);
  uint8_t* pixels = machine_.memory() + platform::Vga::kGraphicsBase;
  pixels[0] = 1;
  pixels[199 * 320 + 319] = 200;
  // The index goes to 3C8h first; the three writes to 3C9h are then taken as red, green and blue,
  // in that order.
  machine_.bus().WriteByte(0x3C8, 200, 0);
  machine_.bus().WriteByte(0x3C9, 63, 0);
  machine_.bus().WriteByte(0x3C9, 21, 0);
  machine_.bus().WriteByte(0x3C9, 0, 0);
  WriteDisplayPng(machine_, OutputPath());
  const Decoded png = ReadPng(OutputPath());
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 400);
  EXPECT_EQ(png.At(0, 0), kBlue);  // the default palette's colour 1
  EXPECT_EQ(png.At(1, 1), kBlue);
  EXPECT_EQ(png.At(2, 0), kBlack);
  // The last pixel, 319,199, covers columns 638 and 639 of rows 398 and 399. Column 637 belongs to
  // its neighbour, still colour 0.
  for (const auto& [x, y] : {std::pair{638, 398}, {639, 398}, {638, 399}, {639, 399}}) {
    EXPECT_EQ(png.At(x, y), 0xFF5500u);  // 6-bit 63, 21, 0 as v * 255 / 63
  }
  EXPECT_EQ(png.At(637, 399), kBlack);
}

TEST_F(PngWriterTest, UnwritablePathIsAnError) {
  EXPECT_THROW(WriteDisplayPng(machine_, "/nonexistent/dir/x.png"), std::runtime_error);
}

}  // namespace
}  // namespace host
