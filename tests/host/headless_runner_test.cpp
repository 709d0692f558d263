/*
 * Runs small DOS programs through RunHeadless and checks what each run leaves behind: its exit
 * status, the program's output, the host's diagnostics and the files written at set machine times.
 * The programs are plain functions, and a test picks one by handing it to the fixture's Run.
 * Options have to be filled in before Run, and streams and files read after it. Times in the
 * options are nanoseconds, while key scripts and the event log use seconds.
 */
#include "host/headless/headless_runner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "hardware/gf1_chip.h"
#include "host/main/command_line.h"
#include "platform/pc.h"
#include "playback/row_trace.h"
#include "support/temp_folder.h"

namespace host {
namespace {

using testing::HasSubstr;

// The length goes along with the pointer, so no terminator is needed, but it must fit in 16 bits.
void Print(const std::string& text) {
  dos::WriteStdout(text.data(), static_cast<uint16_t>(text.size()));
}

// Greets, then echoes keys as hex until Esc, tracing a row step per key; ends with code 7.
void EchoKeys() {
  Print("Hello\r\n");
  for (uint8_t row = 0;; ++row) {
    uint8_t ascii = dos::ReadKeyNoEcho();
    if (ascii == 0x1B) break;
    // An extended key takes two reads, a zero and then its scan code: Up prints "00 48". An
    // ordinary key takes one, and its second number prints as 00.
    const uint8_t scan = ascii == 0 ? dos::ReadKeyNoEcho() : 0;
    TraceRowStep(RowStep{2, row, 5});
    char line[16];
    std::snprintf(line, sizeof line, "%02X %02X\r\n", ascii, scan);
    Print(line);
  }
  dos::Terminate(7);
}

// Shows a text page and waits for keys for ever.
void ShowPageAndWait() {
  // Page 1 starts 4096 bytes after page 0, at segment B800h + 100h = B900h. In each cell the
  // character comes first and its attribute second.
  bios::SelectDisplayPage(1);
  pc::PokeByte(pc::FarPtr{0xB900, 0}, 'Z');
  pc::PokeByte(pc::FarPtr{0xB900, 1}, 0x1F);
  for (;;) dos::ReadKeyNoEcho();
}

// After a key, mixes all 32 voices, at a rate of their own, and waits for ever.
void ChangeTheMixingRate() {
  dos::ReadKeyNoEcho();
  // The register is selected first, because the data port writes to the one last selected. The
  // count is stored less one, so 31 stands for 32 voices.
  pc::OutByte(0x220 + gf1_chip::port::kRegisterSelect, gf1_chip::reg::kActiveVoices);
  pc::OutByte(0x220 + gf1_chip::port::kDataHigh, 0xC0 | 31);
  for (;;) dos::ReadKeyNoEcho();
}

// GoogleTest makes a new fixture for each test, so the folder, the options and both streams start
// out fresh.
class HeadlessRunnerTest : public testing::Test {
 protected:
  void SetUp() override { options_.frontend = Frontend::kHeadless; }

  std::string Path(const char* name) const { return (folder_.path() / name).string(); }
  void WriteFile(const char* name, const std::string& text) const { folder_.WriteFile(name, text); }
  // A file that is missing reads as an empty string, so a comparison with the expected text fails
  // instead of crashing.
  std::string ReadFile(const char* name) const {
    std::ifstream file(Path(name), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // The streams gather text over several runs; a test that runs twice has to empty diagnostics_ in
  // between.
  int Run(void (*program)()) {
    return RunHeadless(options_, platform::MachineConfig{}, program, stdout_, diagnostics_);
  }

  test_support::TempFolder folder_;
  HostOptions options_;
  std::ostringstream stdout_;
  std::ostringstream diagnostics_;
};

TEST_F(HeadlessRunnerTest, ScriptedKeysReachTheProgramAndItsExitCodeIsReturned) {
  // Two keys share the time 0.5 and must arrive in the order written. Esc leaves the loop before a
  // step is traced, so four keys make three log lines.
  WriteFile("keys.txt", "0.5 a\n0.5 Up\n1 F10\n2 Esc\n");
  options_.headless.keys_path = Path("keys.txt");
  options_.headless.events_path = Path("events.txt");
  EXPECT_EQ(Run(EchoKeys), 7);
  EXPECT_EQ(stdout_.str(), "Hello\r\n61 00\r\n00 48\r\n00 44\r\n");
  // Each step is logged at the machine time the program ran it: when its key arrived.
  EXPECT_EQ(ReadFile("events.txt"),
            "0.500000 order 2 row 0 tempo 5\n"
            "0.500000 order 2 row 1 tempo 5\n"
            "1.000000 order 2 row 2 tempo 5\n");
  EXPECT_EQ(diagnostics_.str(), "");
}

TEST_F(HeadlessRunnerTest, EndPowersOffARunningProgram) {
  options_.headless.end = 3'000'000'000;
  // The program never returns by itself, so this run can end only by the power-off, which has a
  // status of its own.
  EXPECT_EQ(Run(ShowPageAndWait), kPoweredOffStatus);
}

// The card's output is flushed up to the power-off: one second of (silent) frames at the rate of
// 14 voices.
TEST_F(HeadlessRunnerTest, AudioRunsUpToThePowerOff) {
  options_.headless.end = 1'000'000'000;
  options_.headless.audio_path = Path("out.wav");
  EXPECT_EQ(Run(ShowPageAndWait), kPoweredOffStatus);
  SF_INFO info{};
  SNDFILE* file = sf_open(Path("out.wav").c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr);
  sf_close(file);
  // sf_open has already filled info, so the file can be closed before these checks.
  EXPECT_EQ(info.samplerate, 44100);
  EXPECT_EQ(info.channels, 2);
  EXPECT_NEAR(static_cast<double>(info.frames), 44100.0, 1.0);
}

TEST_F(HeadlessRunnerTest, SnapshotsAreTakenAtTheirMachineTime) {
  options_.headless.end = 2'000'000'000;
  options_.headless.screens = {{1'000'000'000, Path("screen.txt")}};
  options_.headless.pngs = {{1'500'000'000, Path("screen.png")}};
  EXPECT_EQ(Run(ShowPageAndWait), kPoweredOffStatus);
  const std::string screen = ReadFile("screen.txt");
  // The file gives the characters first, then a blank line and the attributes in hex: 1F for the Z
  // and 07 for the untouched cell beside it.
  EXPECT_EQ(screen.substr(0, 2), "Z ");
  EXPECT_THAT(screen, HasSubstr("\n\n1F07"));
  EXPECT_TRUE(std::filesystem::exists(Path("screen.png")));
  EXPECT_EQ(diagnostics_.str(), "");
}

TEST_F(HeadlessRunnerTest, OutputsThatCannotBeWrittenAreReported) {
  WriteFile("keys.txt", "0.5 Esc\n");
  options_.headless.keys_path = Path("keys.txt");
  // The first path lies in a folder that does not exist. The second is due at 9 seconds, long
  // after Esc has ended the program, so it is never taken. Either way the host's error status
  // replaces the program's 7.
  options_.headless.screens = {{0, Path("missing/screen.txt")}, {9'000'000'000, Path("late.txt")}};
  EXPECT_EQ(Run(EchoKeys), kHostErrorStatus);
  EXPECT_THAT(diagnostics_.str(), HasSubstr("cannot create " + Path("missing/screen.txt")));
  EXPECT_THAT(diagnostics_.str(),
              HasSubstr("--screen 9.000000=" + Path("late.txt") + " not written"));
  EXPECT_FALSE(std::filesystem::exists(Path("late.txt")));
}

// Outputs onto a device that takes nothing, each write checked up to the last; a sound file
// whose frames change their rate. Each says so, and leaves no file.
TEST_F(HeadlessRunnerTest, OutputsThatFailAtAnyWriteAreReportedAndLeaveNoFile) {
  // There is no Esc in this script, so both runs last until the power-off at 2 seconds, past the
  // time of the snapshots.
  WriteFile("keys.txt", "0.5 a\n");
  options_.headless.keys_path = Path("keys.txt");
  options_.headless.end = 2'000'000'000;
  // On Linux this device can be opened but refuses what is written to it, as a full disk does. A
  // failure may thus show only when buffered text is flushed.
  options_.headless.events_path = "/dev/full";
  options_.headless.screens = {{1'000'000'000, "/dev/full"}};
  options_.headless.pngs = {{1'000'000'000, "/dev/full"}};
  EXPECT_EQ(Run(EchoKeys), kHostErrorStatus);
  std::string full;
  // The log, the text snapshot and the picture each report once, in the same words, so their order
  // does not matter.
  for (int i = 0; i < 3; ++i) full += "zunda: cannot write /dev/full: No space left on device\n";
  EXPECT_EQ(diagnostics_.str(), full);

  // Drops the outputs of the first run, so that the second can fail through its sound file alone.
  options_.headless = HeadlessOptions{};
  options_.headless.keys_path = Path("keys.txt");
  options_.headless.end = 2'000'000'000;
  options_.headless.audio_path = Path("changed.wav");
  diagnostics_.str("");
  EXPECT_EQ(Run(ChangeTheMixingRate), kHostErrorStatus);
  // The rate falls as voices are added: 44100 Hz holds for 14 voices, and 44100 * 14 / 32 =
  // 19293.75, given as 19293. The key at 0.5 seconds lets sound at the first rate come before the
  // change.
  EXPECT_EQ(diagnostics_.str(), "zunda: cannot write " + Path("changed.wav") +
                                    ": the card's mixing rate changed from 44100 Hz to 19293 Hz, "
                                    "and a sound file holds one rate\n");
  EXPECT_FALSE(std::filesystem::exists(Path("changed.wav")));
}

// A standard output that takes nothing, as a full disk it is redirected to.
class FullBuffer : public std::streambuf {
 protected:
  // No buffer is set, so each character written ends up here, and the end-of-file value tells the
  // stream that it was not taken.
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST_F(HeadlessRunnerTest, AStandardOutputThatCannotBeWrittenIsReported) {
  WriteFile("keys.txt", "0.5 Esc\n");
  options_.headless.keys_path = Path("keys.txt");
  FullBuffer full;
  std::ostream out(&full);
  // Called directly, because the fixture's Run writes to stdout_. The host's error status again
  // replaces the program's own 7.
  EXPECT_EQ(RunHeadless(options_, platform::MachineConfig{}, EchoKeys, out, diagnostics_),
            kHostErrorStatus);
  EXPECT_EQ(diagnostics_.str(), "zunda: cannot write the program's standard output\n");
}

TEST_F(HeadlessRunnerTest, BadKeyScriptStopsTheRunBeforeItStarts) {
  WriteFile("keys.txt", "0.5 a\nnonsense\n");
  options_.headless.keys_path = Path("keys.txt");
  try {
    Run(EchoKeys);
    ADD_FAILURE() << "ran with a bad key script";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), HasSubstr("line 2"));
  }
  // EchoKeys greets before it reads a key, so an empty output shows that it never started.
  EXPECT_EQ(stdout_.str(), "");
}

}  // namespace
}  // namespace host
