// The BMP backdrop: header checks, the palette into the colour registers, the pixels bottom
// row first, the choice of the scope colour, and files that are short, long or wrong.
#include "scope/backdrop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/pc.h"
#include "platform/vga.h"
#include "scope/scope_data.h"
#include "shared/shared_data.h"
#include "support/test_machine.h"

namespace {

using platform::Rgb6;
using test_support::TestMachine;

// Blue comes first, as in a BMP palette, so {255, 128, 3} is full blue with hardly any red.
struct FileColour {
  uint8_t blue, green, red;
};

// A 320 x 200 x 8 BMP built in code; fields can be spoiled one by one.
struct BmpFile {
  uint16_t signature = 0x4D42;
  // 54 bytes of headers and 256 palette entries of 4 bytes: 54 + 1024 = 1078.
  uint32_t pixel_offset = 1078;
  uint32_t width = 320, height = 200;
  uint16_t bits_per_pixel = 8;
  std::array<FileColour, 256> palette{};
  std::vector<uint8_t> pixels = std::vector<uint8_t>(64000);  // file order: bottom row first
  std::optional<size_t> cut_at;                               // file length, if shorter

  // Pixel byte of file row r (0 = bottom), column x.
  uint8_t& Pixel(int r, int x) { return pixels[r * 320 + x]; }

  std::vector<uint8_t> Build() const {
    std::vector<uint8_t> out;
    // Writes the low byte first: 1078, or 0x0436, in four bytes becomes 36 04 00 00.
    auto put = [&out](uint32_t value, int bytes) {
      for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    put(signature, 2);
    put(54 + 1024 + static_cast<uint32_t>(pixels.size()), 4);
    put(0, 4);
    put(pixel_offset, 4);
    put(40, 4);
    put(width, 4);
    put(height, 4);
    put(1, 2);
    put(bits_per_pixel, 2);
    while (out.size() < 54) out.push_back(0);
    for (const FileColour& c : palette) {
      // The fourth byte is unused in the format. A value other than 0 would show up if a loader
      // took it for a colour.
      out.insert(out.end(), {c.blue, c.green, c.red, 0xA5});
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    // The cut comes last, so the header still describes a full picture and only the data is
    // missing.
    if (cut_at) out.resize(*cut_at);
    return out;
  }
};

class Backdrop : public ::testing::Test {
 protected:
  Backdrop() {
    std::strcpy(shared_ds.BackdropPath, "C:\\PIC.BMP");
    scope_ds.ScopeColour = 15;
    // Setting the mode gives the blank screen and default colours that the tests compare against.
    bios::SetVideoMode(0x13);
  }

  void Load(const BmpFile& bmp) {
    tm_.folder().WriteFile("PIC.BMP", bmp.Build());
    LoadBackdrop();
  }

  uint8_t ScreenPixel(int y, int x) const {
    // The largest offset is 199 * 320 + 319 = 63999, so it fits in 16 bits.
    return pc::PeekByte(pc::FarPtr{0xA000, static_cast<uint16_t>(y * 320 + x)});
  }
  const uint8_t* Screen() const { return pc::Bytes(pc::FarPtr{0xA000, 0}); }
  const std::array<Rgb6, 256>& Dac() { return tm_->vga().dac(); }

  // Every pixel of the file shows where it belongs.
  static BmpFile Gradient() {
    BmpFile bmp;
    for (int r = 0; r < 200; ++r) {
      // Neighbouring columns differ by 3 and neighbouring rows by 1, so a shifted or flipped
      // picture does not match.
      for (int x = 0; x < 320; ++x) bmp.Pixel(r, x) = static_cast<uint8_t>(r + x * 3);
    }
    for (int i = 0; i < 256; ++i) {
      // The three parts run differently, so swapped colours show as well.
      bmp.palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                        static_cast<uint8_t>(i / 2)};
    }
    return bmp;
  }

  TestMachine tm_;
};

TEST_F(Backdrop, PictureShowsTheRightWayUp) {
  const BmpFile bmp = Gradient();
  Load(bmp);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Screen row y is file row 199 - y: the top left pixel has the value 199, the bottom left 0.
      ASSERT_EQ(ScreenPixel(y, x), static_cast<uint8_t>((199 - y) + x * 3)) << y << "," << x;
    }
  }
  // Nothing beyond the picture in the 64 KiB of the segment.
  EXPECT_TRUE(std::all_of(Screen() + 64000, Screen() + 65536, [](uint8_t b) { return b == 0; }));
}

TEST_F(Backdrop, PaletteIsLoadedAsSixBitRedGreenBlue) {
  BmpFile bmp = Gradient();
  bmp.palette[7] = {255, 128, 3};
  Load(bmp);
  // Each part loses its two low bits: 255 becomes 63, 128 becomes 32 and 3 becomes 0. The kept
  // copy has three bytes per entry, so entry 7 starts at 21.
  EXPECT_EQ(Dac()[7], (Rgb6{0, 32, 63}));
  EXPECT_EQ(scope_ds.BackdropPalette[21], 0);
  EXPECT_EQ(scope_ds.BackdropPalette[22], 32);
  EXPECT_EQ(scope_ds.BackdropPalette[23], 63);
  for (int i = 0; i < 256; ++i) {
    if (i == 7) continue;
    ASSERT_EQ(Dac()[i], (Rgb6{static_cast<uint8_t>(i / 2 >> 2),
                              static_cast<uint8_t>((255 - i) >> 2), static_cast<uint8_t>(i >> 2)}))
        << i;
  }
}

TEST_F(Backdrop, ColoursGoBlackBeforeThePictureAndAllAtOnceAfterIt) {
  auto& log = tm_.Record();
  Load(Gradient());
  std::vector<std::pair<uint16_t, uint8_t>> dac_writes;
  for (const auto& a : log) {
    if (a.port == 0x3C8 || a.port == 0x3C9) {
      dac_writes.emplace_back(a.port, static_cast<uint8_t>(a.value));
    }
  }
  // One pass is a write of the start index and 256 * 3 parts, 769 in all, and there are two
  // passes: black, then the picture's colours. The check is fatal because the loop below indexes
  // up to the last write.
  ASSERT_EQ(dac_writes.size(), 2u * 769);
  EXPECT_EQ(dac_writes[0], (std::pair<uint16_t, uint8_t>{0x3C8, 0}));
  EXPECT_EQ(dac_writes[769], (std::pair<uint16_t, uint8_t>{0x3C8, 0}));
  for (int i = 1; i < 769; ++i) {
    ASSERT_EQ(dac_writes[i], (std::pair<uint16_t, uint8_t>{0x3C9, 0})) << i;
    ASSERT_EQ(dac_writes[769 + i].second, scope_ds.BackdropPalette[i - 1]) << i;
  }
}

TEST_F(Backdrop, ScopeColourIsTheBrightestEntry) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, FileColour>> entries;  // over an all-black palette
    uint8_t before, expected;
  };
  // Brightness counts after the cut to six bits, so {3, 3, 3} is black while a blue of 4 becomes 1
  // and wins. Without any bright entry the colour keeps its earlier value, whatever that was.
  const std::vector<Case> cases = {
      {"brightest twice: the lower index",
       {{40, {200, 200, 200}}, {90, {252, 252, 252}}, {30, {252, 252, 252}}},
       15,
       30},
      {"one bright entry", {{200, {0, 0, 255}}}, 15, 200},
      {"all black keeps the colour", {}, 15, 15},
      {"all black keeps an earlier choice", {}, 77, 77},
      {"below four is black", {{5, {3, 3, 3}}}, 15, 15},
      {"entry 0 can win", {{0, {4, 0, 0}}}, 15, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpFile bmp;
    for (const auto& [index, colour] : c.entries) bmp.palette[index] = colour;
    scope_ds.ScopeColour = c.before;
    Load(bmp);
    EXPECT_EQ(scope_ds.ScopeColour, c.expected);
  }
}

TEST_F(Backdrop, FilesThatDoNotFitChangeNothing) {
  struct Case {
    const char* name;
    void (*spoil)(BmpFile&);
  };
  // The bits per pixel are bytes 28 and 29 of the file, so a cut at 28 ends just before them.
  const Case cases[] = {
      {"4 bits per pixel", [](BmpFile& b) { b.bits_per_pixel = 4; }},
      {"signature", [](BmpFile& b) { b.signature = 0x4142; }},
      {"pixel offset", [](BmpFile& b) { b.pixel_offset = 1079; }},
      {"width", [](BmpFile& b) { b.width = 319; }},
      {"height", [](BmpFile& b) { b.height = 0xFFFFFF38; }},  // -200: stored top row first
      {"ends before the bits per pixel", [](BmpFile& b) { b.cut_at = 28; }},
      {"empty file", [](BmpFile& b) { b.cut_at = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own clean start, since one that did draw would otherwise fail the cases
    // after it too.
    bios::SetVideoMode(0x13);
    BmpFile bmp = Gradient();
    c.spoil(bmp);
    scope_ds.ScopeColour = 15;
    Load(bmp);
    EXPECT_TRUE(std::all_of(Screen(), Screen() + 65536, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(Dac(), platform::Vga::DefaultPalette());
    EXPECT_EQ(scope_ds.ScopeColour, 15);
  }
}

TEST_F(Backdrop, HighWordsOfTheSizesAreNotExamined) {
  BmpFile bmp = Gradient();
  // Only the low 16 bits count: 0x10140 reads as 320 and 0x20436 as 1078.
  bmp.width = 0x10000 + 320;
  bmp.pixel_offset = 0x20000 + 1078;
  Load(bmp);
  // The bottom screen row is file row 0, where column 1 holds 0 + 1 * 3.
  EXPECT_EQ(ScreenPixel(199, 1), 3);
}

TEST_F(Backdrop, MissingFileChangesNothing) {
  // A value other than the fixture's 15 shows that the colour is kept and not set to a default.
  scope_ds.ScopeColour = 42;
  std::strcpy(shared_ds.BackdropPath, "C:\\");  // no picture was found at start-up
  LoadBackdrop();
  std::strcpy(shared_ds.BackdropPath, "C:\\NONE.BMP");
  LoadBackdrop();
  EXPECT_TRUE(std::all_of(Screen(), Screen() + 65536, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(Dac(), platform::Vga::DefaultPalette());
  EXPECT_EQ(scope_ds.ScopeColour, 42);
}

TEST_F(Backdrop, TruncatedFileShowsItsLowerPart) {
  // 32000 bytes are 100 full rows, 123 more end inside a row, 1 is a single pixel and 0 leaves
  // only the palette.
  for (const size_t pixel_bytes : {32000, 32000 + 123, 1, 0}) {
    SCOPED_TRACE(pixel_bytes);
    // Clears the picture of the previous pass, whose pixels would otherwise stand where black is
    // expected.
    bios::SetVideoMode(0x13);
    BmpFile bmp = Gradient();
    bmp.cut_at = 1078 + pixel_bytes;
    Load(bmp);
    for (size_t i = 0; i < 64000; ++i) {
      // Byte 0 is the bottom left pixel and byte 320 starts the row above it, y = 198.
      const int y = 199 - static_cast<int>(i / 320), x = static_cast<int>(i % 320);
      const uint8_t expected = i < pixel_bytes ? bmp.pixels[i] : 0;
      ASSERT_EQ(ScreenPixel(y, x), expected) << y << "," << x;
    }
    EXPECT_EQ(Dac()[1], (Rgb6{0, 63, 0}));  // the palette is loaded all the same
  }
}

TEST_F(Backdrop, FileCutInsideThePaletteStillLoads) {
  BmpFile bmp = Gradient();
  // 54 + 400 + 2 = 456 bytes, so the red of entry 100 is the first one missing.
  bmp.cut_at = 54 + 4 * 100 + 2;  // entry 100 has blue and green
  Load(bmp);
  EXPECT_EQ(Dac()[99], (Rgb6{(99 / 2) >> 2, (255 - 99) >> 2, 99 >> 2}));
  // Reads past the end leave the last byte read, green 155 of entry 100, in the buffer.
  EXPECT_EQ(Dac()[100], (Rgb6{155 >> 2, 155 >> 2, 100 >> 2}));
  // Entries after 100 get 155 for all three parts, which is 38 in six bits: they turn grey, not
  // black.
  EXPECT_EQ(Dac()[255], (Rgb6{155 >> 2, 155 >> 2, 155 >> 2}));
  EXPECT_TRUE(std::all_of(Screen(), Screen() + 65536, [](uint8_t b) { return b == 0; }));
}

TEST_F(Backdrop, BytesPastThePictureAreIgnored) {
  BmpFile bmp = Gradient();
  // Extra bytes that ran on past the segment or wrapped to its start would damage text memory or
  // the picture, so both are checked.
  bmp.pixels.resize(64000 + 70000, 0xEE);  // more than one 64 KiB segment beyond
  std::vector<uint8_t> text_before(pc::Bytes(pc::FarPtr{0xB800, 0}),
                                   pc::Bytes(pc::FarPtr{0xB800, 0}) + 0x8000);
  Load(bmp);
  for (int x = 0; x < 320; ++x) EXPECT_EQ(ScreenPixel(0, x), bmp.Pixel(199, x));
  // The first pixel in the file would be among the first to be overwritten by a wrap.
  EXPECT_EQ(ScreenPixel(199, 0), bmp.Pixel(0, 0));
  EXPECT_TRUE(std::all_of(Screen() + 64000, Screen() + 65536, [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::equal(text_before.begin(), text_before.end(), pc::Bytes(pc::FarPtr{0xB800, 0})));
}

}  // namespace
