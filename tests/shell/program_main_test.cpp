// The whole program from power-on: start-up, the menu, and the shutdown on every path.
#include "shell/program_main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/dos_files.h"
#include "support/test_pc.h"

namespace {

using platform::PortAccess;
using platform::PortDirection;
using test_support::TestPc;
using test_support::TestPcOptions;
namespace keys = test_support::keys;

constexpr char kWelcome[] = "Welcome to the ZUNDA Norkel...\r\n";
// With the default ULTRASND of "220,1,1,11,7", the first field becomes the port and the fourth the
// IRQ in these lines.
constexpr char kSettings[] = "Port: 220h\r\nIRQ : 11\r\nBMP picy: \"\"\r\n";

// Interrupt 10h with AH=05h selects the display page given in AL, so AX=0501h is the switch to
// page 1.
bool ShowedPage1(const std::vector<platform::Machine::ServiceCall>& calls) {
  return std::any_of(calls.begin(), calls.end(),
                     [](const auto& c) { return c.interrupt == 0x10 && c.ax == 0x0501; });
}

// Both sides of the limit run: 17100 free paragraphs must fail and 17101 must pass. ULTRASND is
// left unset so that the passing run also ends by itself soon afterwards, at the environment
// check.
TEST(ProgramMain, MemoryTestPassesAtExactly17101Paragraphs) {
  for (const uint16_t free : {17100, 17101}) {
    TestPcOptions options;
    options.free_paragraphs = free;
    options.ultrasnd = nullptr;
    TestPc pc(options);
    const auto result = pc.Run(5.0);
    EXPECT_FALSE(result.powered_off);
    EXPECT_EQ(result.exit_code, 0);
    const std::string memory_lines =
        "Error: You do not have enough memory. Please get rid of any TSRs that\r\n"
        "       you may have in memory, then reboot your machine and try again.\r\n";
    if (free == 17100) {
      // Comparing the whole output also proves that start-up stops here, since the environment
      // error would otherwise follow.
      EXPECT_EQ(pc.stdout_text(), kWelcome + memory_lines);
    } else {
      EXPECT_EQ(pc.stdout_text().find(memory_lines), std::string::npos);
    }
  }
}

TEST(ProgramMain, WithoutUltrasndTheScreenAndDirectoryStayAndTheExitCodeIs0) {
  TestPcOptions options;
  // The card stays fitted, so it is the absent variable alone that ends the program.
  options.ultrasnd = nullptr;
  options.start_directory = "songs";
  TestPc pc(options);
  // The log has to be listening before Run, because ShowedPage1 can only rule out a page switch if
  // start-up was watched from its first call.
  platform::ServiceLog services(pc.machine());
  const std::vector<platform::Machine::ServiceCall>& calls = services.calls();
  const auto result = pc.Run(5.0);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(pc.stdout_text(),
            std::string(kWelcome) +
                "Error: Your Environment settings are not there or incorrect. Please read\r\n"
                "       \"Installation & Start Up\" in the user manual.\r\n");
  EXPECT_FALSE(ShowedPage1(calls));
  EXPECT_EQ(pc.machine().vga().display_page(), 0);
  EXPECT_EQ(pc.machine().files().CurrentHostDirectory(), pc.folder().path() / "songs");
  EXPECT_EQ(pc.machine().dos_memory().AllocatedBlocks(), 0u);
  EXPECT_TRUE(pc.machine().extended_break_checking());
}

TEST(ProgramMain, WithoutACardTheThreeLinesFollowTheSettingsAndPage1IsNeverShown) {
  TestPcOptions options;
  // ULTRASND keeps its default, so the settings are read and printed before the search for the
  // card fails.
  options.card = false;
  TestPc pc(options);
  platform::ServiceLog services(pc.machine());
  const std::vector<platform::Machine::ServiceCall>& calls = services.calls();
  const auto result = pc.Run(5.0);
  EXPECT_FALSE(result.powered_off);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(pc.stdout_text(),
            std::string(kWelcome) + kSettings +
                "Error: No Gravis Ultrasound Card found. This version will only work with\r\n"
                "       Gravis Ultrasound cards only. (The next version of ZUNDA will\r\n"
                "       support SoundBlaster).\r\n");
  EXPECT_FALSE(ShowedPage1(calls));
  EXPECT_EQ(pc.machine().dos_memory().AllocatedBlocks(), 0u);  // FileList freed
}

TEST(ProgramMain, IntroThenMainScreenThenExitThroughTheShutdown) {
  TestPc pc;
  pc.KeyAt(1.0, keys::kSpace);  // leaves the intro
  pc.At(2.0, [&] {
    EXPECT_EQ(pc.machine().vga().display_page(), 1);
    EXPECT_EQ(pc.Row(1).substr(3, 4), "FILE");
    // 6D60h is 28000, which divides the PIT's 1193182 Hz input down to about 42.6 interrupts a
    // second.
    EXPECT_EQ(pc.machine().pit().divisor(), 0x6D60u);
  });
  pc.KeyAt(3.0, keys::kLeft);  // FILE -> EXIT
  pc.KeyAt(3.2, keys::kEnter);
  // The 20 seconds are only a limit: the program must end on its own well before then, which the
  // powered_off check below confirms.
  const auto result = pc.Run(20.0);
  EXPECT_FALSE(result.powered_off);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(pc.stdout_text(), std::string(kWelcome) + kSettings + "GUS Detected.\r\nSee ya!.\r\n");
  EXPECT_EQ(pc.machine().vga().display_page(), 0);
  // A divisor of 65536 is the PC's usual rate of about 18.2 interrupts a second.
  EXPECT_EQ(pc.machine().pit().divisor(), 65536u);
}

TEST(ProgramMain, ShutdownGivesBackTimerRateThenCardThenVectorsThenMasks) {
  TestPc pc;
  pc.KeyAt(1.0, keys::kSpace);
  pc.KeyAt(2.0, keys::kLeft);
  std::vector<PortAccess> recorded;
  std::vector<PortAccess>* log = &recorded;
  std::vector<platform::Machine::ServiceCall> calls;
  const platform::Subscription services =
      pc.machine().ListenToServices([&](const platform::Machine::ServiceCall& call) {
        // Vectors set during start-up go through the same DOS call. Keeping only calls from 2.5 s
        // on makes the searches below find the shutdown's calls and not those.
        if (call.time >= 2'500'000'000) calls.push_back(call);  // from 2.5 s
      });
  // Recording starts between the Left key at 2.0 s and Enter at 3.0 s, so port writes from
  // start-up cannot be mistaken for the shutdown's.
  pc.At(2.5, [&] { pc.machine().bus().SetRecorder(&recorded); });
  pc.KeyAt(3.0, keys::kEnter);
  // Read before Run, so these are the masks as the program finds them.
  const auto masks_before =
      std::make_pair(pc.machine().pic().master().imr, pc.machine().pic().slave().imr);
  pc.Run(20.0);
  // Finds the first write of this value to this port. Reads are passed over, since a read can
  // return the same value.
  auto find = [&](uint16_t port, uint8_t value) {
    return std::find_if(log->begin(), log->end(), [&](const PortAccess& a) {
      return a.port == port && a.value == value && a.direction == PortDirection::kWrite;
    });
  };
  // 36h at port 43h is the PIT control word that sets channel 0 to mode 3, low byte then high
  // byte; it opens the change of timer rate.
  const auto timer = find(0x43, 0x36);
  const auto reset = find(0x220, 0x0B);
  ASSERT_NE(timer, log->end());
  ASSERT_NE(reset, log->end());
  // Both iterators point into one log kept in order of access, so the smaller one is the earlier
  // write.
  EXPECT_LT(timer, reset);
  // The last two port writes restore the masks, master first.
  std::vector<PortAccess> writes;
  std::copy_if(log->begin(), log->end(), std::back_inserter(writes),
               [](const PortAccess& a) { return a.direction == PortDirection::kWrite; });
  ASSERT_GE(writes.size(), 2u);
  EXPECT_EQ(writes[writes.size() - 2].port, 0x21);
  EXPECT_EQ(writes.back().port, 0xA1);
  EXPECT_EQ(pc.machine().pic().master().imr, masks_before.first);
  EXPECT_EQ(pc.machine().pic().slave().imr, masks_before.second);
  // The vectors go back after the card's reset has started (and so after the timer rate).
  const auto vector08 = std::find_if(calls.begin(), calls.end(), [](const auto& c) {
    return c.interrupt == 0x21 && c.ax == 0x2508;
  });
  // IRQ 11 arrives at vector 70h + (11 - 8) = 73h, so AX=2573h is DOS function 25h setting the
  // card's vector.
  const auto vector73 = std::find_if(calls.begin(), calls.end(), [](const auto& c) {
    return c.interrupt == 0x21 && c.ax == 0x2573;
  });
  ASSERT_NE(vector08, calls.end());
  ASSERT_NE(vector73, calls.end());
  EXPECT_LT(vector08, vector73);
  // Port writes and service calls are in separate logs, so their order can only be judged by time.
  // With 08h before 73h, this places both vectors after the reset.
  EXPECT_GT(vector08->time, reset->time);
}

TEST(ProgramMain, CtrlBreakInTheMenuRunsTheNormalShutdown) {
  TestPc pc;
  pc.KeyAt(1.0, keys::kSpace);
  pc.KeyAt(2.0, platform::kCtrlBreak);
  const auto result = pc.Run(20.0);
  EXPECT_FALSE(result.powered_off);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(pc.stdout_text().find("See ya!.\r\n"), std::string::npos);
  EXPECT_EQ(pc.machine().pit().divisor(), 65536u);
  EXPECT_EQ(pc.machine().dos_memory().AllocatedBlocks(), 0u);
}

TEST(ProgramMain, AnIrqWithoutAVectorHooksNothing) {
  // The fourth field is the IRQ, here 0, 99 and 4; the other fields match the default settings.
  for (const char* ultrasnd : {"220,1,1,0,7", "220,1,1,99,7", "220,1,1,4,7"}) {
    TestPcOptions options;
    options.ultrasnd = ultrasnd;
    TestPc pc(options);
    platform::ServiceLog services(pc.machine());
    const std::vector<platform::Machine::ServiceCall>& calls = services.calls();
    // This is a copy taken before the run, so later changes to the machine's table do not reach
    // it.
    const auto vectors_before = pc.machine().vectors();
    pc.KeyAt(1.0, keys::kSpace);
    pc.KeysFrom(2.0, {keys::kLeft, keys::kEnter});
    const auto result = pc.Run(20.0);
    EXPECT_EQ(pc.machine().vectors(), vectors_before) << ultrasnd;
    EXPECT_EQ(result.exit_code, 0) << ultrasnd;
    // Equal tables before and after would not reveal a vector that was hooked and then put back,
    // so the calls themselves are counted. Vectors 08h (timer) and 23h (Ctrl-Break) are left out
    // because they do not depend on the card's IRQ.
    const auto hooks = std::count_if(calls.begin(), calls.end(), [](const auto& c) {
      return c.interrupt == 0x21 && (c.ax >> 8) == 0x25 && (c.ax & 0xFF) != 0x08 &&
             (c.ax & 0xFF) != 0x23;
    });
    EXPECT_EQ(hooks, 0) << ultrasnd;
  }
}

TEST(ProgramMain, StartDirectoryIsCurrentAgainAfterTheEnd) {
  TestPcOptions options;
  options.start_directory = "songs";
  TestPc pc(options);
  pc.folder().MakeDirectory("songs/deeper");
  pc.KeyAt(1.0, keys::kSpace);
  // The keys come 0.2 s apart, so the last Enter is at 2.6 s. The check at 3.5 s falls after it
  // and before Esc at 4.0 s, while the deeper folder is still current.
  pc.KeysFrom(2.0, {keys::kEnter, keys::kDown, keys::kDown, keys::kEnter});  // FILE, "DEEPER"
  pc.KeysFrom(4.0, {keys::kEsc, keys::kLeft, keys::kEnter});
  pc.At(3.5, [&] {
    EXPECT_EQ(pc.machine().files().CurrentHostDirectory(), pc.folder().path() / "songs" / "deeper");
  });
  pc.Run(20.0);
  EXPECT_EQ(pc.machine().files().CurrentHostDirectory(), pc.folder().path() / "songs");
}

}  // namespace
