#include "host/terminal/terminal_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "host/terminal/terminal_glyphs.h"

namespace host {
namespace {

TerminalPicture Picture(int columns, int rows, const std::u32string& glyphs) {
  TerminalPicture picture{columns, rows, {}};
  for (const char32_t glyph : glyphs) picture.cells.push_back({glyph, 0xFFFFFF, 0x0000AA});
  return picture;
}

TEST(TerminalWriterTest, WritesEveryCellFirstThenOnlyWhatChanged) {
  TerminalWriter writer(TerminalColours(TerminalDepth::kDirect, kXtermPalette), {});
  const TerminalPicture first = Picture(3, 2, U"ab\u2500\u2800\u28FF ");
  EXPECT_EQ(writer.Update(nullptr, first),
            "\033[1;1H\033[0;38;2;255;255;255;48;2;0;0;170mab\u2500"
            "\033[2;1H\u2800\u28FF ");

  TerminalPicture second = first;
  second.at(1, 1).glyph = U'x';
  second.at(0, 0).background = 0xAA0000;
  EXPECT_EQ(writer.Update(&first, second),
            "\033[1;1H\033[0;38;2;255;255;255;48;2;170;0;0ma"
            "\033[2;2H\033[0;38;2;255;255;255;48;2;0;0;170mx");
  EXPECT_EQ(writer.Update(&second, second), "");

  // After someone else wrote to the terminal, the colours are set again.
  writer.Forget();
  second.at(1, 1).glyph = U'y';
  EXPECT_EQ(writer.Update(&first, second).substr(0, 10), "\033[1;1H\033[0;");
  // A picture of another size is written whole.
  EXPECT_EQ(writer.Update(&first, Picture(1, 1, U"z")), "\033[1;1Hz");
}

TEST(TerminalWriterTest, WithoutUtf8FramesComeFromTheLineDrawingSet) {
  TerminalCharset charset;
  charset.utf8 = false;
  charset.line_drawing = LineDrawingSet("qqxxllaa");
  charset.enter_line_drawing = "\033(0";
  charset.leave_line_drawing = "\033(B";
  TerminalWriter writer(TerminalColours(TerminalDepth::kNone, kXtermPalette), charset);
  // Lines, double lines, a letter the set lacks (a tee), shades and a full block (a blank in
  // reverse colours, which this depth cannot show).
  EXPECT_EQ(writer.Update(nullptr, Picture(8, 1, U"\u2500\u2550a\u2551\u251C\u2591\u2592\u2588")),
            "\033[1;1H\033[0m\033(0qq\033(Ba\033(0x\033(B+.\033(0a\033(B ");
}

TEST(TerminalGlyphsTest, PlainGlyphs) {
  const LineDrawingSet set("lLkKqQ");
  struct Case {
    char32_t glyph;
    PlainGlyph plain;
  };
  const Case cases[] = {
      {U'A', {'A', false, false, false}},
      {U'\u2554', {'L', true, false, false}},  // double corner: single corner
      {U'\u2557', {'K', true, false, false}},
      {U'\u2502', {'|', false, false, false}},  // not in the set: ASCII
      {U'\u253C', {'+', false, false, false}},
      {U'\u2593', {'#', false, false, false}},
      {U'\u2588', {' ', false, true, false}},
      {U'\u2580', {' ', false, false, true}},
      {U'\u2801', {'\'', false, false, false}},  // a dot in the top half
      {U'\u28C0', {'.', false, false, false}},   // dots in the bottom row
      {U'\u2841', {':', false, false, false}},   // both halves
      {U'\u263A', {'?', false, false, false}},
  };
  for (const Case& c : cases) {
    const PlainGlyph plain = PlainGlyphFor(c.glyph, set);
    SCOPED_TRACE(static_cast<unsigned>(c.glyph));
    EXPECT_EQ(plain.code, c.plain.code);
    EXPECT_EQ(plain.alternate, c.plain.alternate);
    EXPECT_EQ(plain.reverse, c.plain.reverse);
    EXPECT_EQ(plain.blend, c.plain.blend);
  }
}

}  // namespace
}  // namespace host
