/*
 * Checks the integer arithmetic behind the samples: sine, repeating phases, envelopes and the
 * scaling to bytes. The sine sweep is compared with std::sin within a tolerance; the other
 * expectations are exact.
 */
#include "demo_song/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace demo_song {
namespace {

TEST(Synth, SineFollowsTheCircleClosely) {
  int32_t worst = 0;
  // The counter needs 64 bits: a 32-bit one would wrap before reaching the limit and never stop.
  // The step gives 4096 phases whose low bits vary too.
  for (uint64_t phase = 0; phase < (1ULL << 32); phase += 0x00100007ULL) {
    const double exact =
        std::sin(2 * std::numbers::pi * static_cast<double>(phase) / 4294967296.0) * kUnity;
    worst = std::max(worst, static_cast<int32_t>(
                                std::lround(std::abs(Sine(static_cast<uint32_t>(phase)) - exact))));
  }
  EXPECT_LE(worst, 6);  // below 0.02 %, far finer than an 8-bit sample step
  EXPECT_EQ(Sine(0), 0);
  EXPECT_EQ(Sine(0x40000000u), kUnity);
  EXPECT_EQ(Sine(0xC0000000u), -kUnity);
}

TEST(Synth, PeriodicPhasesRepeatExactlyAfterTheirLength) {
  for (const int64_t t : {0, 1, 65, 1000, 8447}) {
    EXPECT_EQ(PeriodicPhase(t, 129, 8448), PeriodicPhase(t + 8448, 129, 8448)) << t;
    EXPECT_EQ(PeriodicPhase(t, 3, kNotePeriod), PeriodicPhase(t + kNotePeriod, 3, kNotePeriod))
        << t;
  }
  // Position 33 of 66 in a single cycle is half a turn, 0x80000000.
  EXPECT_EQ(PeriodicPhase(33, 1, 66), 0x80000000u);
}

TEST(Synth, EnvelopesStartAndEndWhereTheySay) {
  EXPECT_EQ(Fall(0, 100, 3), kUnity);
  EXPECT_EQ(Fall(50, 100, 1), kUnity / 2);
  // The third argument is a power: halfway down, one half squared leaves a quarter.
  EXPECT_EQ(Fall(50, 100, 2), kUnity / 4);
  EXPECT_EQ(Fall(100, 100, 2), 0);
  EXPECT_EQ(Fall(1000, 100, 2), 0);
  EXPECT_EQ(Rise(0, 24), 0);
  EXPECT_EQ(Rise(12, 24), kUnity / 2);
  EXPECT_EQ(Rise(30, 24), kUnity);
}

TEST(Synth, SampleBytesScaleTheLoudestValueToThePeak) {
  // The largest magnitude, 2000, maps to 100, so 1000 becomes 50 above the centre 0x80.
  EXPECT_EQ(ToSampleBytes({0, 1000, -2000, 500}, 100),
            (std::vector<uint8_t>{0x80, 0x80 + 50, 0x80 - 100, 0x80 + 25}));
  // Silence has no loudest value to divide by and must stay at the centre.
  EXPECT_EQ(ToSampleBytes({0, 0}, 100), (std::vector<uint8_t>{0x80, 0x80}));
  EXPECT_EQ(ToSampleBytes({-3, 1}, 127), (std::vector<uint8_t>{0x80 - 127, 0x80 + 42}));
}

}  // namespace
}  // namespace demo_song
