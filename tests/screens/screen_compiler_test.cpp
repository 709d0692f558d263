// The screen compiler's parser and encoder, checked against the program's decoder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "screen_encoder.h"
#include "screen_source.h"
#include "screen_test_support.h"
#include "screens/crunched_image.h"
#include "support/temp_folder.h"

namespace {

using screen_source::Cells;
using screen_source::CompileScreen;
using screen_source::CrunchCells;
using screen_source::Form;
using screen_source::ParseScreen;
using screen_source::SourceError;
using screen_test::CrunchedRuleBreak;
using screen_test::SourceOf;

using Legend = std::vector<std::pair<char, uint8_t>>;

Cells Decode(const std::vector<uint8_t>& image) {
  // The buffer spans the full range of a 16-bit offset and starts out as EEh, so a cell the
  // decoder leaves out shows up as a difference when the pages are compared.
  std::vector<uint8_t> segment(0x10000, 0xEE);
  DecodeCrunchedImage(image.data(), static_cast<uint16_t>(image.size()), segment.data());
  Cells cells;
  std::copy_n(segment.begin(), cells.size(), cells.begin());
  return cells;
}

// Pages that stress the encoder: every byte value as a character (codes included), runs of
// every length up to a whole line, blink bits, attribute changes on every cell.
std::vector<std::pair<Cells, Legend>> StressPages() {
  // The fixed seed gives the same pages on every run, so a failure can be repeated.
  std::mt19937 random(669);
  std::vector<std::pair<Cells, Legend>> pages;
  for (int kind = 0; kind < 6; ++kind) {
    Legend legend;
    std::vector<uint8_t> pool;
    const char* keys = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Kind 0 has the single attribute 00h, kind 1 has two attributes and the others have 40, which
    // the 62 legend keys can cover.
    const int pool_size = kind == 0 ? 1 : kind == 1 ? 2 : 40;
    while (pool.size() < static_cast<size_t>(pool_size)) {
      const auto attribute = static_cast<uint8_t>(kind == 0 ? 0x00 : random());
      // An attribute already in the pool is drawn again, so each key stands for a different one.
      // Kind 0 ends only because its pool size is 1: its attribute is fixed, and a larger pool
      // would never fill.
      if (std::find(pool.begin(), pool.end(), attribute) != pool.end()) continue;
      legend.emplace_back(keys[pool.size()], attribute);
      pool.push_back(attribute);
    }
    Cells cells;
    for (int cell = 0; cell < 2000;) {
      // Kinds 4 and 5 use runs of 1 to 90 cells, which can cross the end of an 80-cell line; the
      // inner loop cuts the last run at cell 2000. The other kinds choose every cell separately,
      // and kind 3 uses blanks only, so that just the attributes vary.
      const int run = kind >= 4 ? 1 + static_cast<int>(random() % 90) : 1;
      const uint8_t character = kind == 3 ? ' ' : static_cast<uint8_t>(random());
      const uint8_t attribute = pool[random() % pool.size()];
      for (int i = 0; i < run && cell < 2000; ++i, ++cell) {
        cells[cell * 2] = character;
        cells[cell * 2 + 1] = attribute;
      }
    }
    pages.emplace_back(cells, legend);
  }
  return pages;
}

TEST(ScreenCompiler, SourceParsesAndCrunchesBackToTheSameCells) {
  for (const auto& [cells, legend] : StressPages()) {
    const screen_source::Screen crunched = ParseScreen(SourceOf(cells, Form::kCrunched, legend));
    ASSERT_EQ(crunched.form, Form::kCrunched);
    ASSERT_EQ(crunched.cells, cells);
    // The crunched bytes are checked twice: against the format's rules, and by decoding them with
    // the program's own decoder. Parsing alone would not show whether the encoder and the decoder
    // agree.
    const std::vector<uint8_t> image = CrunchCells(cells);
    EXPECT_EQ(CrunchedRuleBreak(image), "");
    EXPECT_EQ(Decode(image), cells);

    const screen_source::Screen raw = ParseScreen(SourceOf(cells, Form::kRaw, legend));
    const std::vector<uint8_t> raw_image = CompileScreen(raw);
    EXPECT_EQ(std::vector<uint8_t>(cells.begin(), cells.end()), raw_image);
  }
}

TEST(ScreenCompiler, RunsMakeRepeatedCellsSmall) {
  Cells blanks;
  for (size_t i = 0; i < blanks.size(); i += 2) blanks[i] = ' ', blanks[i + 1] = 0x17;
  // Colours, then per line one run of 80 blanks and a new line.
  EXPECT_EQ(CrunchCells(blanks).size(), 2u + 25 * 3);
  // A run of a character other than the blank must also name that character, which takes one more
  // byte per line: 2 + 25 * 4 = 102 bytes against 77 for the blanks.
  Cells shades = blanks;
  for (size_t i = 0; i < shades.size(); i += 2) shades[i] = 0xB0;
  EXPECT_EQ(CrunchCells(shades).size(), 2u + 25 * 4);
}

// A page whose crunched form is 2027 + transitions bytes: alternating letters (no runs), the
// first `alternating` cells alternating between two foregrounds, the rest in one attribute.
Cells PageOfCrunchedSize(int alternating) {
  // The 2027 bytes are 2000 characters, 2 for the first colours and 25 line ends. An even count n
  // of alternating cells changes colour n - 1 times at one byte each: 1972 gives 2027 + 1971 =
  // 3998, and 1974 gives 4000. An odd count gives the same size as the next even one, so the size
  // moves in steps of two.
  Cells cells;
  for (int cell = 0; cell < 2000; ++cell) {
    cells[cell * 2] = cell % 2 ? 'B' : 'A';
    cells[cell * 2 + 1] = cell < alternating && cell % 2 == 0 ? 0x0F : 0x07;
  }
  return cells;
}

// A raw image is exactly 4000 bytes, so a crunched one of that length could not be told from it by
// its size. CrunchCells still produces such an image; it is CompileScreen that refuses it.
TEST(ScreenCompiler, RejectsACrunchedImageOfExactly4000Bytes) {
  const Legend legend = {{'a', 0x07}, {'b', 0x0F}};
  const auto just_below = ParseScreen(SourceOf(PageOfCrunchedSize(1972), Form::kCrunched, legend));
  EXPECT_EQ(CompileScreen(just_below).size(), 3998u);
  const auto exact = ParseScreen(SourceOf(PageOfCrunchedSize(1974), Form::kCrunched, legend));
  EXPECT_EQ(CrunchCells(exact.cells).size(), 4000u);
  try {
    CompileScreen(exact);
    FAIL() << "a 4000-byte crunched image was accepted";
  } catch (const SourceError& error) {
    EXPECT_NE(std::string(error.what()).find("4000"), std::string::npos) << error.what();
  }
}

// With one character and one attribute on the whole page, the lines of a layer are identical,
// which lets the fault cases find their target by plain text.
std::string ValidSource() {
  Cells cells;
  for (size_t i = 0; i < cells.size(); i += 2) cells[i] = 'x', cells[i + 1] = 0x1F;
  return SourceOf(cells, Form::kCrunched, {{'a', 0x1F}});
}

// Only the first match is replaced. If the text is not found the source stays valid, and a fault
// case then fails as accepted instead of passing unnoticed.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(ScreenCompiler, RejectsSourcesThatBreakTheRules) {
  const std::string valid = ValidSource();
  const std::string line = "|" + std::string(80, 'x') + "|\n";
  const std::string keys = "|" + std::string(80, 'a') + "|\n";
  struct Case {
    const char* fault;
    std::string source;
    const char* message;
  };
  const Case cases[] = {
      {"24 text lines", Replace(valid, line, ""), "the text layer has 24 lines, expected 25"},
      {"26 text lines", Replace(valid, line, line + line), "has 26 lines"},
      {"24 attribute lines", Replace(valid, keys, ""), "the attributes layer has 24 lines"},
      {"79 cells", Replace(valid, line, "|" + std::string(79, 'x') + "|\n"),
       "line 4: the line has 79 cells, expected 80"},
      {"81 cells", Replace(valid, keys, "|" + std::string(81, 'a') + "|\n"), "81 cells"},
      {"no closing bar", Replace(valid, line, "|" + std::string(80, 'x') + "\n"),
       "must start and end with '|'"},
      {"not code page 437", Replace(valid, "|x", "|\u20AC"), "U+20AC is not a code page 437"},
      {"bad UTF-8", Replace(valid, "|x", "|\xC3"), "not valid UTF-8"},
      {"unknown key", Replace(valid, "|a", "|b"), "U+0062 is not a key of the legend"},
      {"no form", Replace(valid, "form crunched\n", ""), "no 'form raw' or 'form crunched'"},
      {"bad form", Replace(valid, "form crunched", "form packed"), "form must be"},
      {"key twice", Replace(valid, "a = 1F\n", "a = 1F\na = 17\n"), "given twice"},
      {"bad legend", Replace(valid, "a = 1F", "a = 1G"), "legend entry"},
      {"no attributes", valid.substr(0, valid.find("attributes")), "no 'attributes' layer"},
  };
  // The source must parse before it is damaged; otherwise a fault common to all the cases could
  // pass for the one under test.
  ASSERT_NO_THROW(ParseScreen(valid));
  for (const Case& c : cases) {
    try {
      ParseScreen(c.source);
      ADD_FAILURE() << c.fault << ": accepted";
    } catch (const SourceError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
          << c.fault << ": " << error.what();
    }
  }
}

TEST(ScreenCompiler, ToolExitsWithAMessageOnABadSource) {
  test_support::TempFolder folder;
  // The added bar lies inside the line and counts as a cell, which makes 81 cells between the
  // outer bars.
  folder.WriteFile("bad.screen", Replace(ValidSource(), "|x", "|x|"));
  std::string command =
      std::string(ZUNDA_SCREEN_COMPILER) + " " + (folder.path() / "out.cpp").string();
  // The tool is given nineteen sources, as many as there are built-in screens, so that the bad
  // line is what it has to complain about and not the number of files.
  for (int i = 0; i < 19; ++i) command += " " + (folder.path() / "bad.screen").string();
  command += " 2>" + (folder.path() / "errors.txt").string();
  const int status = std::system(command.c_str());
  EXPECT_NE(status, 0);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.cpp"));
  const std::string errors = screen_test::ReadText(folder.path() / "errors.txt");
  EXPECT_NE(errors.find("bad.screen: line 4: the line has 81 cells, expected 80"),
            std::string::npos)
      << errors;
}

}  // namespace
