/*
 * Checks how the ULTRASND variable becomes the port, the interrupt number and the printed lines,
 * and how the start directory leads to the backdrop path. Most tests build an emulated machine
 * with a chosen environment, call ReadCardSettings, and then compare its return value, the
 * standard output and the shared data. The last two call the number parsers directly with
 * length-prefixed strings. The printed text and the parsed value are checked separately because
 * they can differ: an interrupt of 300 is printed in full but stored as 44.
 */
#include "shell/card_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "card/card_data.h"
#include "shared/shared_data.h"
#include "shell/shell_data.h"
#include "support/test_machine.h"

namespace {

using test_support::TestMachine;

// PATH is listed first, so the lookup has to get past another variable to find ULTRASND. With
// `start` left empty the program starts in the root, C:\.
platform::MachineConfig WithUltrasnd(const std::string& value, const char* start = "") {
  platform::MachineConfig config;
  config.environment = {{"PATH", "C:\\"}, {"ULTRASND", value}};
  config.start_directory = start;
  return config;
}

std::basic_string<uint8_t> Field(const std::string& text) {
  std::basic_string<uint8_t> f(1, static_cast<uint8_t>(text.size()));
  f.append(text.begin(), text.end());
  return f;
}

TEST(CardSettings, ValuesAndLinesFromUltrasnd) {
  struct Case {
    const char* value;
    const char* port_line;
    const char* irq_line;
    uint16_t base;
    uint8_t irq;
  };
  // A field counts only when a comma ends it: "220" alone gives an empty port and base 0, and
  // "220,1,1,11" gives port 220h but no interrupt. The interrupt keeps its low byte, so 300
  // becomes 300 - 256 = 44.
  const Case cases[] = {
      {"220,1,1,11,7", "Port: 220h", "IRQ : 11", 0x220, 11},
      {"240,3,3,7,7", "Port: 240h", "IRQ : 7", 0x240, 7},
      {"220,1,1,11", "Port: 220h", "IRQ : ", 0x220, 0},
      {"220", "Port: h", "IRQ : ", 0, 0},
      {"220,1,1,300,7", "Port: 220h", "IRQ : 300", 0x220, 44},
      {"2a0,1,1,5,7", "Port: 2a0h", "IRQ : 5", 0x2A0, 5},                // lower-case hex accepted
      {"12345,1,1,5,7", "Port: 12345h", "IRQ : 5", 0x2345, 5},           // the last four digits
      {"220,1,1,5,7,trailing,text", "Port: 220h", "IRQ : 5", 0x220, 5},  // cut to 16 characters
      {"220,1,1,123456,7", "Port: 220h", "IRQ : 123456", 0x220,
       0x40},                                                     // 123456 mod 65536, low byte
      {"220,1,1,12345678901", "Port: 220h", "IRQ : ", 0x220, 0},  // the cut leaves no comma
  };
  for (const Case& c : cases) {
    // A new machine for each case, so that output and settings from the case before cannot satisfy
    // the checks.
    TestMachine tm(WithUltrasnd(c.value));
    ASSERT_EQ(ReadCardSettings(), 1) << c.value;
    EXPECT_EQ(tm.stdout_text(),
              std::string(c.port_line) + "\r\n" + c.irq_line + "\r\nBMP picy: \"\"\r\n")
        << c.value;
    EXPECT_EQ(card_ds.GusPorts.BasePort, c.base) << c.value;
    EXPECT_EQ(shared_ds.CardIrq, c.irq) << c.value;
  }
}

// Longer than the environment block holds: the value is cut, and its first 16 characters are
// all the settings read.
TEST(CardSettings, AnUltrasndLongerThanTheEnvironmentIsStillRead) {
  // The value proper has 11 characters, so the 16 that are read end in five more commas, which
  // must not disturb the fields before them.
  TestMachine tm(WithUltrasnd("240,1,1,7,7" + std::string(40'000, ',')));
  ASSERT_EQ(ReadCardSettings(), 1);
  EXPECT_EQ(card_ds.GusPorts.BasePort, 0x240);
  EXPECT_EQ(shared_ds.CardIrq, 7);
}

TEST(CardSettings, LineBreaksInTheValueStayInsideTheirLine) {
  TestMachine tm(WithUltrasnd("\n\n2\r0,1,1,1\b1,7"));
  ASSERT_EQ(ReadCardSettings(), 1);
  // Each control character is printed as a space, so the value cannot break the line or move the
  // cursor back.
  EXPECT_EQ(tm.stdout_text(), "Port:   2 0h\r\nIRQ : 1 1\r\nBMP picy: \"\"\r\n");
  // The hexadecimal parser counts a character that is no digit as a zero digit: the last four, \n
  // 2 \r 0, give 0200h. The decimal parser skips such a character instead, so 1 \b 1 gives 11.
  EXPECT_EQ(card_ds.GusPorts.BasePort, 0x0200);
  EXPECT_EQ(shared_ds.CardIrq, 11);
}

TEST(CardSettings, MissingOrEmptyVariableGivesTheTwoLinesAndFails) {
  // The null pointer stands for a variable that is not set at all, the empty string for one that
  // is set without a value. Both must end the same way.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    platform::MachineConfig config;
    if (value != nullptr) config.environment = {{"ULTRASND", value}};
    TestMachine tm(config);
    EXPECT_EQ(ReadCardSettings(), 0);
    EXPECT_EQ(tm.stdout_text(),
              "Error: Your Environment settings are not there or incorrect. Please read\r\n"
              "       \"Installation & Start Up\" in the user manual.\r\n");
    EXPECT_EQ(shell_ds.StartDirectory[0], '\0');
  }
}

// The root already ends in a backslash while a subdirectory does not, so the separator must be
// added in one case only. Each block has its own machine, which is gone before the next one is
// built.
TEST(CardSettings, BackdropPathAtTheRootAndInASubdirectory) {
  {
    TestMachine tm(WithUltrasnd("220,1,1,11,7"));
    tm.folder().WriteFile("scope.bmp", "BM");
    tm.folder().WriteFile("other.bmp", "BM");
    ASSERT_EQ(ReadCardSettings(), 1);
    EXPECT_STREQ(shell_ds.StartDirectory, "C:\\");
    EXPECT_STREQ(shared_ds.BackdropPath, "C:\\OTHER.BMP");  // the first in directory order
    EXPECT_NE(tm.stdout_text().find("BMP picy: \"OTHER.BMP\"\r\n"), std::string::npos);
  }
  {
    TestMachine tm(WithUltrasnd("220,1,1,11,7", "songs"));
    tm.folder().WriteFile("songs/scope.bmp", "BM");
    ASSERT_EQ(ReadCardSettings(), 1);
    EXPECT_STREQ(shell_ds.StartDirectory, "C:\\SONGS");
    EXPECT_STREQ(shared_ds.BackdropPath, "C:\\SONGS\\SCOPE.BMP");
  }
  {
    TestMachine tm(WithUltrasnd("220,1,1,11,7", "songs"));
    tm.folder().MakeDirectory("songs/pics.bmp");  // a directory is not a picture
    ASSERT_EQ(ReadCardSettings(), 1);
    // Without a picture the path stays at the directory with its closing backslash and no file
    // name.
    EXPECT_STREQ(shared_ds.BackdropPath, "C:\\SONGS\\");
  }
}

TEST(CardSettings, ParseDecimalIrqSkipsNonDigits) {
  // The result wraps at 16 bits: 99999 - 65536 = 34463. A minus sign is skipped like any other
  // character, so "-5" gives 5.
  const std::pair<const char*, uint16_t> cases[] = {
      {"7", 7},    {"11", 11}, {"15", 15}, {"011", 11},      {" 11", 11},
      {"1a1", 11}, {"-5", 5},  {"", 0},    {"99999", 34463}, {"abc", 0},
  };
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(ParseDecimalIrq(Field(text).data()), value) << text;
  }
}

TEST(CardSettings, ParseHexPort) {
  // "+220" gives 220h because the sign counts as a leading zero digit.
  const std::pair<const char*, uint16_t> cases[] = {
      {"220", 0x220}, {"240", 0x240}, {"2A0", 0x2A0}, {"", 0}, {"FFFF", 0xFFFF}, {"+220", 0x220},
  };
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(ParseHexPort(Field(text).data()), value) << text;
  }
}

}  // namespace
