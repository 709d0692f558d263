// Power-off wherever the program is: in the middle of an interrupt handler that was delivered as
// an interrupts-off guard ended, headless (--end) and live (a second stop request).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>
#include <vector>

#include "host/core/live_frontend.h"
#include "host/headless/headless_runner.h"
#include "host/main/command_line.h"
#include "host/main/live_session.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "support/temp_folder.h"

namespace host {
namespace {

using platform::Nanoseconds;
using testing::HasSubstr;

constexpr uint16_t kUnclaimedPort = 0x300;
constexpr uint16_t kTimerDivisor = 1100;  // the PC timer ticks every 922 us
constexpr int kHandlerAccesses = 900;     // and its handler keeps the bus busy for 900 of them

std::vector<Nanoseconds> g_tick_times;

void BusyTimerHandler() {
  g_tick_times.push_back(platform::BoundMachine().now());
  for (int i = 0; i < kHandlerAccesses; ++i) pc::InByte(kUnclaimedPort);
  pc::OutByte(0x20, 0x20);
}

// A loader's inner loop as the card driver's upload runs it: a select and its data write with
// interrupts off, then a data byte with them on. Most ticks are requested inside a guard.
void GuardedLoader() {
  pc::SetVector(0x08, BusyTimerHandler);
  {
    pc::InterruptsOff off;
    pc::OutByte(0x43, 0x36);
    pc::OutByte(0x40, kTimerDivisor & 0xFF);
    pc::OutByte(0x40, kTimerDivisor >> 8);
  }
  for (;;) {
    {
      pc::InterruptsOff guard;
      pc::OutByte(kUnclaimedPort, 0x43);
      pc::OutWord(kUnclaimedPort, 0x1234);
    }
    pc::OutByte(kUnclaimedPort, 0x5A);
  }
}

class PowerOffTest : public testing::Test {
 protected:
  void SetUp() override {
    options_.frontend = Frontend::kHeadless;
    g_tick_times.clear();
  }

  // Runs the loader headless until `end`, with audio and a snapshot the run never reaches (whose
  // report gives the time the machine stopped at).
  int RunUntil(Nanoseconds end) {
    diagnostics_.str("");
    options_.headless.end = end;
    options_.headless.audio_path = (folder_.path() / "out.wav").string();
    options_.headless.screens = {{end + 1'000'000'000, (folder_.path() / "late.txt").string()}};
    std::ostringstream program_stdout;
    return RunHeadless(options_, platform::MachineConfig{}, GuardedLoader, program_stdout,
                       diagnostics_);
  }

  test_support::TempFolder folder_;
  HostOptions options_;
  std::ostringstream diagnostics_;
};

std::string Seconds(Nanoseconds t) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", static_cast<double>(t) / 1e9);
  return text;
}

TEST_F(PowerOffTest, AtEveryMicrosecondAcrossATickTheRunStopsThereWithFinishedOutputs) {
  ASSERT_EQ(RunUntil(5'000'000), kPoweredOffStatus);
  ASSERT_GE(g_tick_times.size(), 3u);
  const Nanoseconds tick = g_tick_times[2];  // handler entry: the tick was taken at a guard's end
  for (Nanoseconds end = tick / 1000 * 1000 - 3000; end <= tick + 6000; end += 1000) {
    SCOPED_TRACE(Seconds(end));
    EXPECT_EQ(RunUntil(end), kPoweredOffStatus);
    EXPECT_THAT(diagnostics_.str(), HasSubstr("the run ended at " + Seconds(end) + " s"));
    SF_INFO info{};
    SNDFILE* file = sf_open(options_.headless.audio_path->c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    sf_close(file);
    EXPECT_NEAR(static_cast<double>(info.frames), static_cast<double>(end) * 44100 / 1e9, 1.0);
  }
}

// Asks to stop at every poll, as a user pressing Ctrl-C twice during a load.
class StoppingFrontend : public LiveFrontend {
 public:
  bool PollInput(platform::Keyboard&) override { return true; }
  void Present(const platform::Machine&, bool) override {}
  void WriteStdout(std::string_view) override {}
};

// The second stop request switches the machine off at the pacer's second period, 10 ms, which
// falls in the handler of the tenth tick; the session returns (and its owner closes the
// front-end) instead of ending the process.
TEST_F(PowerOffTest, ASecondStopRequestDuringALoadEndsTheLiveSessionNormally) {
  options_.frontend = Frontend::kTerminal;
  options_.pc.card = false;  // a silent machine runs ahead of the wall clock
  StoppingFrontend frontend;
  EXPECT_EQ(RunLive(options_, platform::MachineConfig{}, GuardedLoader, frontend).status,
            kPoweredOffStatus);
  ASSERT_FALSE(g_tick_times.empty());
  EXPECT_LT(g_tick_times.back(), Nanoseconds{10'000'000});
  EXPECT_GT(g_tick_times.back() + kHandlerAccesses * 1000, Nanoseconds{10'000'000});
}

}  // namespace
}  // namespace host
