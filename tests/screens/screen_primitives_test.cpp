// The drawing operations on text page 1 of an emulated machine.
#include "screens/screen_primitives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/pc.h"
#include "support/test_machine.h"

namespace {

using test_support::TestMachine;

// In the 80x25 colour text mode memory starts at segment B800h and each page takes 1000h bytes, so
// page 1 begins at B900h. Every check here reads the emulated memory directly and does not go
// through the functions under test.
uint8_t* Page() {
  return pc::Bytes(pc::FarPtr{0xB900, 0});
}
// A cell is two bytes, character first and attribute second, so a row is 160 bytes. Nothing checks
// the range: column 80 would read the first cell of the next row.
uint8_t Char(int row, int column) {
  return Page()[row * 160 + column * 2];
}
uint8_t Attr(int row, int column) {
  return Page()[row * 160 + column * 2 + 1];
}
std::string Chars(int row, int column, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>(Char(row, column + i));
  return text;
}

// A page of '#' in attribute 5Ah, so that every untouched cell is visible.
void FillPage() {
  // 80 columns by 25 rows make 2000 cells.
  for (int cell = 0; cell < 2000; ++cell) {
    Page()[cell * 2] = '#';
    Page()[cell * 2 + 1] = 0x5A;
  }
}

// Builds a string with its length in the first byte, the form WriteField takes. The length must
// fit that byte, so text is limited to 255 characters.
std::basic_string<uint8_t> Field(const std::string& text) {
  std::basic_string<uint8_t> field(1, static_cast<uint8_t>(text.size()));
  field.append(text.begin(), text.end());
  return field;
}

TEST(ScreenPrimitives, TextOffsetCountsRowsOf160Bytes) {
  EXPECT_EQ(TextOffset(0, 0), 0);
  EXPECT_EQ(TextOffset(8, 34), 8 * 160 + 68);
  // 24 * 160 + 79 * 2 = 3840 + 158 = 3998, the last cell of the page.
  EXPECT_EQ(TextOffset(24, 79), 3998);
}

TEST(ScreenPrimitives, WriteCharsWritesEveryByteAndLeavesAttributes) {
  TestMachine tm;
  FillPage();
  // A sample name whose text ends early: the zero byte and what follows it are shown as they are.
  const uint8_t name[13] = {'P', 'I', 'A', 'N', 'O', 0, 'o', 'l', 'd', 0x16, 0xFF, 0, 0};
  // The count alone ends the copy. Stopping at the zero in name[5] would leave '#' in columns 49
  // to 56 and fail the loop below.
  WriteChars(name, TextOffset(3, 44), 13);
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(Char(3, 44 + i), name[i]) << i;
    EXPECT_EQ(Attr(3, 44 + i), 0x5A) << i;
  }
  EXPECT_EQ(Char(3, 43), '#');
  EXPECT_EQ(Char(3, 57), '#');
}

TEST(ScreenPrimitives, WriteCharsRunsOnIntoTheNextRow) {
  TestMachine tm;
  FillPage();
  const std::string text = "ABCD";
  // Column 78 leaves room for two characters, so "CD" must land in columns 0 and 1 of row 1.
  WriteChars(reinterpret_cast<const uint8_t*>(text.data()), TextOffset(0, 78), 4);
  EXPECT_EQ(Chars(0, 78, 2), "AB");
  EXPECT_EQ(Chars(1, 0, 3), "CD#");
}

TEST(ScreenPrimitives, WriteFieldPadsOrCutsToTheWidthInOneAttribute) {
  struct Case {
    std::string text;
    uint8_t width;
    std::string shown;
  };
  const Case cases[] = {
      {"SONG.669", 13, "SONG.669     "},
      {"ABCDEFGHIJKLMNOP", 5, "ABCDE"},
      {"", 4, "    "},
      {"EXACT", 5, "EXACT"},
      {"X", 1, "X"},
  };
  for (const Case& c : cases) {
    TestMachine tm;
    FillPage();
    // The temporary from Field lives until the end of this full statement, so the pointer stays
    // valid for the whole call.
    WriteField(Field(c.text).data(), TextOffset(2, 1), 0x09, c.width);
    EXPECT_EQ(Chars(2, 1, c.width), c.shown) << c.text;
    for (int i = 0; i < c.width; ++i) EXPECT_EQ(Attr(2, 1 + i), 0x09) << c.text << " " << i;
    // The cells on both sides must keep the fill, which catches a write that is one cell too wide
    // or starts too early.
    EXPECT_EQ(Char(2, 1 + c.width), '#') << c.text;
    EXPECT_EQ(Attr(2, 1 + c.width), 0x5A) << c.text;
    EXPECT_EQ(Char(2, 0), '#') << c.text;
  }
}

TEST(ScreenPrimitives, BlankNameClearsANameField) {
  TestMachine tm;
  FillPage();
  WriteField(BlankName, TextOffset(4, 66), 0x09, 13);
  EXPECT_EQ(Chars(4, 66, 14), std::string(13, ' ') + "#");
  EXPECT_EQ(Attr(4, 78), 0x09);
}

TEST(ScreenPrimitives, PaintCellsTakesColumnCountRowAttribute) {
  TestMachine tm;
  FillPage();
  // 17 cells from column 33 end at column 49, so columns 32 and 50 are the untouched neighbours
  // checked below.
  PaintCells(33, 17, 1, 0xE0);
  for (int column = 33; column < 50; ++column) {
    EXPECT_EQ(Attr(1, column), 0xE0) << column;
    EXPECT_EQ(Char(1, column), '#') << column;
  }
  EXPECT_EQ(Attr(1, 32), 0x5A);
  EXPECT_EQ(Attr(1, 50), 0x5A);
  PaintCells(79, 2, 0, 0x4F);  // no clipping: runs on into row 1
  EXPECT_EQ(Attr(0, 79), 0x4F);
  EXPECT_EQ(Attr(1, 0), 0x4F);
}

TEST(ScreenPrimitives, WriteDecimalWritesOnlyTheDigits) {
  struct Case {
    uint32_t value;
    std::string shown;  // the digits and the untouched cell after them
  };
  const Case cases[] = {
      {0, "0#"},
      {7, "7#"},
      {10, "10#"},
      {2097, "2097#"},
      {196608, "196608#"},
      {1000000000, "1000000000#"},
      {2147483647, "2147483647#"},
  };
  for (const Case& c : cases) {
    TestMachine tm;
    FillPage();
    WriteDecimal(c.value, TextOffset(13, 35));
    // The expected text ends in '#', so padding or a stray character after the last digit fails
    // the comparison.
    EXPECT_EQ(Chars(13, 35, static_cast<int>(c.shown.size())), c.shown) << c.value;
    EXPECT_EQ(Char(13, 34), '#') << c.value;
    for (size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(Attr(13, 35 + i), 0x5A);
  }
}

TEST(ScreenPrimitives, AShortNumberOverALongerOneKeepsTheOldDigitsToItsRight) {
  TestMachine tm;
  FillPage();
  WriteDecimal(123456, TextOffset(20, 35));
  WriteDecimal(42, TextOffset(20, 35));
  // "42" replaces only the "12" of "123456". A caller whose number can shrink has to clear the
  // field itself.
  EXPECT_EQ(Chars(20, 35, 7), "423456#");
}

}  // namespace
