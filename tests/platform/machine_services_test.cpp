// DOS and BIOS services of the machine as the program calls them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/machine.h"
#include "platform/pc.h"
#include "support/test_machine.h"

namespace platform {
namespace {

using test_support::TestMachine;

// Reads one row of a text page. A row is 80 cells of two bytes, the character first, hence 160
// bytes a row and steps of two. Trailing blanks are cut; for a blank row find_last_not_of gives
// npos, and npos + 1 wraps to 0, so the result is empty.
std::string PageText(Machine& m, uint8_t page, int row) {
  std::string text;
  for (int x = 0; x < 80; ++x) {
    text += static_cast<char>(m.memory()[Vga::TextPageAddress(page) + row * 160 + x * 2]);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(ConsoleInput, ExtendedKeysComeAsZeroThenTheScanCode) {
  TestMachine tm;
  tm->keyboard().Push({'a', 0x1E});
  tm->keyboard().Push({0x00, 0x48});
  EXPECT_EQ(dos::ReadKeyNoEcho(), 'a');
  EXPECT_EQ(dos::ReadKeyNoEcho(), 0x00);
  EXPECT_EQ(dos::ReadKeyNoEcho(), 0x48);
}

// Presses a key at a set machine time, so that it can arrive while the program is already blocked
// in a read.
struct KeyAt : Event {
  Keyboard* keyboard;
  KeyCode key;
  void Fire(Nanoseconds) override { keyboard->Push(key); }
};

TEST(ConsoleInput, WaitsWithTheMachineRunningUntilAKeyArrives) {
  TestMachine tm;
  KeyAt later;
  later.keyboard = &tm->keyboard();
  later.key = {'x', 0x2D};
  tm->scheduler().Schedule(&later, 3 * kNanosecondsPerSecond);
  EXPECT_EQ(dos::ReadKeyNoEcho(), 'x');
  EXPECT_GE(tm->now(), 3 * kNanosecondsPerSecond);
  // Three seconds at 18.2065 Hz are 54.6 ticks, so 54 whole ones have passed by the time the key
  // arrives.
  EXPECT_GE(tm->bios_ticks(), 54u);  // the timer ran meanwhile
}

int g_breaks = 0;
void CountBreak() {
  ++g_breaks;
}

// One read consumes all three keys: the two breaks each call the handler and are not returned, and
// only 'q' reaches the caller.
TEST(ConsoleInput, CtrlCAndCtrlBreakCallInt23hAndTheReadGoesOn) {
  TestMachine tm;
  g_breaks = 0;
  pc::SetVector(0x23, CountBreak);
  tm->keyboard().Push(kCtrlC);
  tm->keyboard().Push(kCtrlBreak);
  tm->keyboard().Push({'q', 0x10});
  EXPECT_EQ(dos::ReadKeyNoEcho(), 'q');
  EXPECT_EQ(g_breaks, 2);
}

TEST(ConsoleInput, TheBufferHoldsFifteenKeys) {
  TestMachine tm;
  int accepted = 0;
  // Push reports whether the key was taken; nothing reads here, so the last five of the twenty are
  // refused.
  for (int i = 0; i < 20; ++i) accepted += tm->keyboard().Push({'a', 0x1E}) ? 1 : 0;
  EXPECT_EQ(accepted, 15);
}

TEST(StandardOutput, GoesToTheHostAndThroughTheTeletypeOntoPage0) {
  TestMachine tm;
  const char text[] = "Welcome\r\nPort: 220h\r\n";
  dos::WriteStdout(text, static_cast<uint16_t>(std::strlen(text)));
  EXPECT_EQ(tm.stdout_text(), text);
  EXPECT_EQ(PageText(tm.machine(), 0, 0), "Welcome");
  EXPECT_EQ(PageText(tm.machine(), 0, 1), "Port: 220h");
  // The first two lines leave the cursor on row 2, and thirty more would take it to row 32. The
  // page scrolls by eight instead: the last "line" stands on row 23 and the cursor on the blank
  // row 24.
  for (int i = 0; i < 30; ++i) dos::WriteStdout("line\r\n", 6);  // scrolls
  EXPECT_EQ(PageText(tm.machine(), 0, 23), "line");
  EXPECT_EQ(PageText(tm.machine(), 0, 24), "");
}

TEST(Environment, BlockHoldsTheVariablesAndEndsWithAnEmptyString) {
  MachineConfig config;
  config.environment = {{"ULTRASND", "220,1,1,11,7"}, {"PATH", "C:\\"}};
  TestMachine tm(config);
  const auto* env = reinterpret_cast<const char*>(pc::Bytes(dos::EnvironmentBlock()));
  EXPECT_STREQ(env, "ULTRASND=220,1,1,11,7");
  // Each entry is NAME=value with its own terminator, in the order of the configuration; stepping
  // over the terminator leads to the next entry.
  env += std::strlen(env) + 1;
  EXPECT_STREQ(env, "PATH=C:\\");
  env += std::strlen(env) + 1;
  EXPECT_EQ(*env, 0);
}

// A value too long for the 32 KiB block is cut to what fits; the short ones before and after it
// stay whole, and the block is full.
TEST(Environment, AValueTooLongForTheBlockIsCutNotDropped) {
  MachineConfig config;
  const std::string huge(40'000, 'x');
  config.environment = {{"COMSPEC", "C:\\COMMAND.COM"}, {"LONG", huge}, {"PATH", "C:\\"}};
  TestMachine tm(config);
  const auto* env = reinterpret_cast<const char*>(pc::Bytes(dos::EnvironmentBlock()));
  EXPECT_STREQ(env, "COMSPEC=C:\\COMMAND.COM");
  env += std::strlen(env) + 1;
  const std::string cut(env);
  // What is left for LONG: the block less its closing zero and the two short entries. Each sizeof
  // counts the terminator, so with 32 KiB this is 32768 - 1 - 23 - 9 = 32735, of which "LONG=" and
  // its own terminator take 6, leaving 32729 characters of the value.
  const size_t room =
      Machine::kEnvironmentBytes - 1 - sizeof "COMSPEC=C:\\COMMAND.COM" - sizeof "PATH=C:\\";
  EXPECT_EQ(cut, "LONG=" + huge.substr(0, room - sizeof "LONG="));
  env += cut.size() + 1;
  EXPECT_STREQ(env, "PATH=C:\\");
  env += std::strlen(env) + 1;
  EXPECT_EQ(*env, 0);
  EXPECT_EQ(env + 1 - reinterpret_cast<const char*>(pc::Bytes(dos::EnvironmentBlock())),
            Machine::kEnvironmentBytes);
}

TEST(Video, ModeSetsClearTheirMemoryAndLoadDefaultColours) {
  TestMachine tm;
  bios::SelectDisplayPage(1);
  EXPECT_EQ(tm->vga().display_page(), 1);
  pc::Bytes(pc::FarPtr{0xA000, 100})[0] = 7;
  // Spoils colour 15 as well as the pixel above, so that the checks after the mode set can tell a
  // reload from values left alone.
  pc::OutByte(0x3C8, 15);
  for (int i = 0; i < 3; ++i) pc::OutByte(0x3C9, 0);
  bios::SetVideoMode(0x13);
  EXPECT_EQ(tm->vga().mode(), 0x13);
  EXPECT_EQ(pc::Bytes(pc::FarPtr{0xA000, 100})[0], 0);
  EXPECT_EQ(tm->vga().dac()[15], (Rgb6{63, 63, 63}));
  EXPECT_EQ(tm->vga().dac()[32], (Rgb6{0, 0, 63}));
  EXPECT_EQ(tm->vga().dac()[40], (Rgb6{63, 0, 0}));
  // The colour registers auto-increment after each red, green, blue group.
  pc::OutByte(0x3C8, 0);
  // The registers keep six bits: 255 becomes 63 and 128 becomes 0. The fourth value already
  // belongs to colour 1, with no new index written.
  const uint8_t rgb[6] = {255, 128, 3, 1, 2, 3};
  for (uint8_t v : rgb) pc::OutByte(0x3C9, v);
  EXPECT_EQ(tm->vga().dac()[0], (Rgb6{63, 0, 3}));
  EXPECT_EQ(tm->vga().dac()[1], (Rgb6{1, 2, 3}));
  bios::SetVideoMode(0x03);
  EXPECT_EQ(tm->vga().display_page(), 0);
  EXPECT_EQ(tm->memory()[Vga::TextPageAddress(1)], 0x20);
}

TEST(FarPointers, AdvancingMovesTheOffsetOnly) {
  // The offset is 16 bits wide and carries nothing into the segment: 2000:FFFF is linear 2FFFFh,
  // and one step on is 20000h, not 30000h.
  const pc::FarPtr p{0x2000, 0xFFFF};
  EXPECT_EQ(p + 1, (pc::FarPtr{0x2000, 0x0000}));
  EXPECT_EQ((p + 1).Linear(), 0x20000u);
}

TEST(Run, EndsWithTheProgramsExitCodeOrAtPowerOff) {
  TestMachine tm;
  auto result = tm->Run([] { dos::Terminate(7); });
  EXPECT_FALSE(result.powered_off);
  EXPECT_EQ(result.exit_code, 7);
  // The second program never ends by itself, so the power-off must be scheduled before Run is
  // called.
  tm->PowerOffAt(tm->now() + kNanosecondsPerSecond);
  result = tm->Run([] {
    for (;;) dos::ReadKeyNoEcho();
  });
  EXPECT_TRUE(result.powered_off);
}

TEST(Memory, AllocationThroughDos) {
  MachineConfig config;
  config.free_paragraphs = 17101;
  TestMachine tm(config);
  uint16_t largest = 0;
  // Asks for more than there is: the call fails and reports the largest free block, here all 17101
  // paragraphs.
  EXPECT_FALSE(dos::Allocate(0xFFFF, &largest));
  EXPECT_EQ(largest, 17101);
  uint16_t segment = 0;
  ASSERT_TRUE(dos::Allocate(1689, &segment));
  EXPECT_TRUE(dos::Free(segment));
}

}  // namespace
}  // namespace platform
