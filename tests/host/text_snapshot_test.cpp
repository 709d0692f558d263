/*
 * Pokes cells straight into the machine's text memory, then checks that the snapshot holds 25
 * lines of characters, an empty line and 25 lines of hex attributes.
 */
#include "host/core/text_snapshot.h"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

void PutCell(platform::Machine& machine, uint8_t page, int row, int column, uint8_t character,
             uint8_t attribute) {
  // A row is 80 cells of two bytes, so row 24, column 79 lands at offset 3998; neither index is
  // checked.
  uint8_t* cell = machine.memory() + platform::Vga::TextPageAddress(page) + row * 160 + column * 2;
  cell[0] = character;
  cell[1] = attribute;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(TextSnapshotTest, WritesTheDisplayedPageAsCharactersThenAttributes) {
  platform::Machine machine(platform::MachineConfig{});
  PutCell(machine, 0, 0, 0, 'X', 0x4F);  // page 0 is not displayed below
  PutCell(machine, 1, 0, 0, 'H', 0x1E);
  PutCell(machine, 1, 0, 1, 'i', 0x1E);
  // Code 00 must come out as a space, yet keep its own attribute 00.
  PutCell(machine, 1, 0, 2, 0x00, 0x00);
  PutCell(machine, 1, 0, 3, 0xC9, 0xE0);
  PutCell(machine, 1, 24, 79, 0x01, 0x9F);
  machine.vga().SelectPage(1);

  std::string expected = "Hi \u2554" + std::string(76, ' ') + "\n";
  for (int row = 1; row < 24; ++row) expected += std::string(80, ' ') + "\n";
  expected += std::string(79, ' ') + "\u263A\n";
  expected += "\n";
  // Cells never written are expected to read 07.
  expected += "1E1E00E0" + Repeat("07", 76) + "\n";
  for (int row = 1; row < 24; ++row) expected += Repeat("07", 80) + "\n";
  expected += Repeat("07", 79) + "9F\n";
  EXPECT_EQ(TextSnapshot(machine), expected);

  // Selecting page 0 again shows its X, untouched by the writes to page 1.
  machine.vga().SelectPage(0);
  EXPECT_EQ(TextSnapshot(machine).substr(0, 2), "X ");
}

}  // namespace
}  // namespace host
