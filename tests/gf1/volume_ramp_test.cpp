// Volume ramps in machine time, observed the way the driver polls them (8Dh bit 0, 89h).
#include <gtest/gtest.h>

#include <functional>

#include "gf1_rig.h"

namespace gf1_test {
namespace {

constexpr double kFrameNs = 1e9 / 44100;

// Bounds are the top eight bits of the volume, so DEh stands for DE00h in 89h. The rate's low six
// bits are the increment and its top two choose an update every 1, 8, 64 or 512 frames. Direction
// 40h ramps down.
struct Ramp {
  uint16_t from;  // 09h as written
  uint8_t start, end, rate, direction;
};

void StartRamp(Gf1Rig& rig, const Ramp& r) {
  rig.SelectVoice(0);
  rig.Write16(0x09, r.from);
  // Stops any ramp first, so the volume cannot move while its bounds and rate are half changed.
  // The final write to the same register starts the new one.
  rig.Write8(0x0D, 0x03);
  rig.Write8(0x07, r.start);
  rig.Write8(0x08, r.end);
  rig.Write8(0x06, r.rate);
  rig.Write8(0x0D, r.direction);
}

// Polls 8Dh until bit 0 is set; the machine time that took.
platform::Nanoseconds WaitForRampEnd(Gf1Rig& rig) {
  const platform::Nanoseconds started = rig.now();
  // Nothing here runs the machine explicitly: the loop relies on each register read taking machine
  // time.
  while ((rig.Read8(0x8D) & 0x01) == 0) {
    // Gives up after ten seconds of machine time. The -1 fails every caller's check, so a ramp
    // that never ends cannot hang the test.
    if (rig.now() - started > 10'000 * kMillisecond) return -1;
  }
  return rig.now() - started;
}

TEST(VolumeRamp, EndsAfterItsUpdatesAndSetsTheStoppedBit) {
  struct Case {
    const char* name;
    Ramp ramp;
    int updates_every;  // frames between updates
    int updates;
    uint16_t final_volume;  // 89h
  };
  // Updates are the distance in 12-bit volume divided by the increment, rounded up. From 100h to
  // 480h is 896, and 896 / 63 = 14.2 makes 15; from 800h to 810h by 1 makes 16, spread over 1024
  // frames.
  const Case cases[] = {
      // The driver's slides: (DE0h - 040h) / 63 rounds up to 56 updates, about 1.27 ms.
      {"up 04h to DEh", {0x0400, 0x04, 0xDE, 0x3F, 0x00}, 1, 56, 0xDE00},
      {"down DEh to 04h", {0xDE00, 0x04, 0xDE, 0x3F, 0x40}, 1, 56, 0x0400},
      {"every 8th frame", {0x0400, 0x04, 0xDE, 0x7F, 0x00}, 8, 56, 0xDE00},
      {"every 64th frame, increment 1", {0x8000, 0x80, 0x81, 0x81, 0x00}, 64, 16, 0x8100},
      {"equal bounds, downwards", {0x8000, 0x80, 0x80, 0x3F, 0x40}, 1, 1, 0x8000},
      {"starting past its end jumps to it", {0xF000, 0x04, 0x80, 0x3F, 0x00}, 1, 1, 0x8000},
      {"below its start ramps up", {0x1000, 0x40, 0x48, 0x3F, 0x00}, 1, 15, 0x4800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gf1Rig rig;
    rig.StartCard();
    StartRamp(rig, c.ramp);
    const platform::Nanoseconds took = WaitForRampEnd(rig);
    const double expected = c.updates * c.updates_every * kFrameNs;
    // The start write can fall anywhere within a frame, which allows one frame of error. The extra
    // 3 µs leaves room for the polling itself.
    EXPECT_NEAR(static_cast<double>(took), expected, kFrameNs + 3000);
    EXPECT_EQ(rig.Read16(0x89), c.final_volume);
  }
}

TEST(VolumeRamp, DriverSlideTakesAbout1point3Milliseconds) {
  Gf1Rig rig;
  rig.StartCard();
  StartRamp(rig, {0x0400, 0x04, 0xDE, 0x3F, 0x00});
  const platform::Nanoseconds took = WaitForRampEnd(rig);
  // 56 frames at 44100 Hz last 1.27 ms, inside these limits.
  EXPECT_GT(took, 1'200'000);
  EXPECT_LT(took, 1'350'000);
}

TEST(VolumeRamp, WaitsWhileTheChipDoesNotSound) {
  Gf1Rig rig;
  rig.StartCard();
  rig.Write8(0x4C, 0x01);  // DACs off
  StartRamp(rig, {0x0400, 0x04, 0xDE, 0x3F, 0x00});
  rig.Run(10 * kMillisecond);
  EXPECT_EQ(rig.Read8(0x8D) & 0x01, 0);
  EXPECT_EQ(rig.Read16(0x89), 0x0400);
  rig.Write8(0x4C, 0x07);
  // A positive time also rules out the -1 of a timeout, so the held ramp did resume and finish.
  EXPECT_GT(WaitForRampEnd(rig), 0);
}

// The rounds of a poll of 8Dh read the same byte until the vouched time, and the end bit at it.
TEST(VolumeRamp, APollIsVouchedForUntilTheFrameThatEndsTheRamp) {
  // A round selects 8Dh at port 323h, then reads the data port 325h.
  const platform::PollRound poll{0x323, 0x8D, 0x325};
  struct Case {
    const char* name;
    Ramp ramp;
    platform::Nanoseconds polled_after;  // the ramp's start
  };
  const Case cases[] = {
      {"the driver's slide", {0x0400, 0x04, 0xDE, 0x3F, 0x00}, 300'000},
      {"every 8th frame, down", {0xDE00, 0x04, 0xDE, 0x7F, 0x40}, 300'000},
      {"every 512th frame", {0x8000, 0x80, 0x84, 0xC1, 0x00}, 30 * kMillisecond},
      {"starting past its end: the first update", {0xF000, 0x04, 0x80, 0x3F, 0x00}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each moment gets a fresh rig, since machine time cannot be turned back: one nanosecond
    // before the vouched time the bit must be clear, and at that time set.
    for (const platform::Nanoseconds before : {1, 0}) {
      Gf1Rig rig;
      rig.StartCard();
      StartRamp(rig, c.ramp);
      rig.Run(c.polled_after);
      // The poll must come while the ramp still runs, so polled_after has to be shorter than the
      // ramp. This read also leaves 8Dh selected for the one below.
      ASSERT_EQ(rig.Read8(0x8D) & 0x01, 0);
      const platform::Nanoseconds quiet = rig.card.RoundsQuietUntil(poll, rig.now());
      ASSERT_GT(quiet, rig.now());
      ASSERT_LT(quiet, platform::kNever);
      rig.scheduler.RunUntil(quiet - before);
      // Reads the bus directly at the exact time. Read8 would take machine time of its own and
      // could step past the edge being tested.
      EXPECT_EQ(rig.bus.ReadByte(0x325, rig.now()) & 0x01, before == 0 ? 0x01 : 0x00);
    }
  }
}

TEST(VolumeRamp, APollIsVouchedForOnlyWhileNothingElseCanChangeWhatItReads) {
  const platform::PollRound poll{0x323, 0x8D, 0x325};
  struct Case {
    const char* name;
    std::function<void(Gf1Rig&)> after_first_poll;
    bool vouched;
  };
  const Case cases[] = {
      {"nothing in between", [](Gf1Rig&) {}, true},
      {"another register selected", [](Gf1Rig& rig) { rig.Out(0x103, 0x89); }, false},
      {"another voice selected", [](Gf1Rig& rig) { rig.SelectVoice(1); }, false},
      {"a register written", [](Gf1Rig& rig) { rig.Write8(0x06, 0x3F); }, false},
      {"the next write armed for the IRQ latch", [](Gf1Rig& rig) { rig.Out(0x000, 0x48); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gf1Rig rig;
    rig.StartCard();
    StartRamp(rig, {0x0400, 0x04, 0xDE, 0x3F, 0x00});
    // The first poll leaves voice 0 and register 8Dh selected. Each refused case then disturbs
    // that selection or arms the latch for the next write.
    rig.Read8(0x8D);
    c.after_first_poll(rig);
    if (c.vouched) {
      EXPECT_GT(rig.card.RoundsQuietUntil(poll, rig.now()), rig.now());
    } else {
      // A result equal to now means that nothing is vouched for, and the rounds have to be run one
      // by one.
      EXPECT_EQ(rig.card.RoundsQuietUntil(poll, rig.now()), rig.now());
    }
    // Even an undisturbed poll is refused when it reads 324h instead of 325h.
    EXPECT_EQ(rig.card.RoundsQuietUntil({0x323, 0x8D, 0x324}, rig.now()), rig.now());
  }
  // Held with its DACs off, the ramp never moves: the poll is vouched for however long.
  Gf1Rig held;
  held.StartCard();
  held.Write8(0x4C, 0x01);
  StartRamp(held, {0x0400, 0x04, 0xDE, 0x3F, 0x00});
  held.Read8(0x8D);
  EXPECT_EQ(held.card.RoundsQuietUntil(poll, held.now()), platform::kNever);
}

TEST(VolumeRamp, RisingVolumeRaisesTheOutput) {
  Gf1Rig rig;
  rig.StartCard();
  rig.Poke(0x900, 0x7F);
  rig.Poke(0x901, 0x7F);
  // Start equals End, so the voice stops at once and holds 7Fh. Any change in the output then
  // comes from the volume alone.
  rig.Play(0, {.start = 0x900, .end = 0x900, .volume = 0x0400});
  StartRamp(rig, {0x0400, 0x04, 0xFF, 0x3F, 0x00});
  const size_t first = rig.sink.frames();
  rig.Run(2 * kMillisecond);
  // From 040h to FF0h is 4016, and 4016 / 63 rounds up to 64 updates at one a frame, so 66 frames
  // cover the whole ramp.
  for (size_t i = first + 1; i < first + 66; ++i) {
    ASSERT_GE(rig.sink.left(i), rig.sink.left(i - 1)) << i;
  }
  // Full volume at the centre pan would give about 23,700, so 20000 is passed only near the top of
  // the ramp.
  EXPECT_GT(rig.sink.left(first + 66), 20000);
}

}  // namespace
}  // namespace gf1_test
