// Voices measured on the rendered audio: pitch, interpolation, one-shot end, loops, the stopped
// voice's output, the pan law, saturation, and bounded work for any register values.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "gf1_rig.h"

namespace gf1_test {
namespace {

// Multiplied together these give 32448.5, just under the 16-bit limit of 32767, so a single voice
// at its loudest can be measured without clipping.
constexpr double kFullScale = 127.0 * 256.0;  // a 7Fh byte at gain 1.0
constexpr double kMaxGain = 511.0 / 512.0;    // volume FFFh

// Starts at frame `first`, so that the frames rendered while the registers were being set up stay
// out of the measurement.
std::vector<double> LeftChannel(const gf1::MemorySink& sink, size_t first) {
  std::vector<double> left;
  for (size_t i = first; i < sink.frames(); ++i) left.push_back(sink.left(i));
  return left;
}

// Frequency from the rising zero crossings, interpolated between frames.
double MeasureFrequency(const std::vector<double>& s, double rate_hz) {
  // Negative means no crossing seen yet; a real crossing time is never below zero.
  double first = -1;
  double last = -1;
  int crossings = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      // A straight line between the two frames gives the moment of zero: -30 at frame 9 and 10 at
      // frame 10 give 9 + 30/40 = 9.75. The divisor is positive because the first value is below
      // zero and the second is not.
      const double t = static_cast<double>(i - 1) + (-s[i - 1]) / (s[i] - s[i - 1]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  // N crossings enclose N - 1 periods. With fewer than two, last - first is zero, so 0 is returned
  // instead of dividing.
  return crossings < 2 ? 0 : (crossings - 1) * rate_hz / (last - first);
}

void PokeBytes(Gf1Rig& rig, uint32_t address, const std::vector<int8_t>& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    rig.Poke(address + static_cast<uint32_t>(i), static_cast<uint8_t>(bytes[i]));
  }
}

// The frequency control counts 1/1024 of a byte per 44.1 kHz frame, so 200 plays 8613.3 bytes a
// second and a 32-byte sine sounds at about 269.2 Hz. Measuring across a whole second allows a
// tolerance of 0.01 %, about 0.027 Hz.
TEST(VoicePlayback, SineAtFrequencyControl200PlaysItsSampleAtAbout8600Hz) {
  Gf1Rig rig;
  rig.StartCard();
  constexpr int kPeriod = 32;
  constexpr uint32_t kStart = 0x1000;
  std::vector<int8_t> sine;
  for (int i = 0; i <= 8 * kPeriod; ++i) {  // 8 periods and the loop start's copy after the end
    sine.push_back(
        static_cast<int8_t>(std::lround(100 * std::sin(2 * std::numbers::pi * i / kPeriod))));
  }
  PokeBytes(rig, kStart, sine);
  rig.Play(0, {.start = kStart,
               .loop_start = kStart,
               .end = kStart + 8 * kPeriod,
               .loop = true,
               .frequency = 2400 / 12});
  const size_t first = rig.sink.frames();
  rig.Run(1000 * kMillisecond);

  const double sample_rate = 44100.0 * 200 / 1024;  // 8613.3 Hz
  EXPECT_NEAR(sample_rate, 8600, 20);
  EXPECT_NEAR(MeasureFrequency(LeftChannel(rig.sink, first), 44100), sample_rate / kPeriod,
              0.0001 * sample_rate / kPeriod);
}

TEST(VoicePlayback, InterpolatesLinearlyTowardsTheNextByte) {
  Gf1Rig rig;
  rig.StartCard();
  PokeBytes(rig, 0x100, {0, 64, 64});
  rig.Play(0, {.start = 0x100, .end = 0x102, .frequency = 0x0100, .pan = 0});  // 1/4 per frame
  const size_t first = rig.sink.frames();
  rig.Run(kMillisecond / 2);
  // The first frames step through 0, 16, 32, 48 then 64 (times the gain).
  const double unit = 16 * 256 * kMaxGain;
  // Frame 2 lies halfway between the bytes 0 and 64, so it is expected at 32 * 256 * 511/512 =
  // 8176. Pan 0 sends the full level left, so no pan factor enters.
  for (int k = 0; k <= 4; ++k) {
    EXPECT_NEAR(rig.sink.left(first + static_cast<size_t>(k)), k * unit, 1.0) << k;
  }
}

TEST(VoicePlayback, ByteAfterTheTopOfMemoryIsAddressZero) {
  Gf1Rig rig;
  rig.StartCard();
  rig.Poke(0xFFFFF, 0x00);
  rig.Poke(0x00000, 0x40);
  rig.SelectVoice(0);
  rig.Write16(0x09, 0xFFF0);
  rig.Write8(0x0C, 0);
  // The high register holds the address from bit 7 up, the low one the other seven bits above a
  // 9-bit fraction. 1FFFh << 7 is FFF80h and FF00h >> 9 is 7Fh, together FFFFFh; the 100h left
  // over is half of 200h. Midway between 00h and 40h the output is 32.
  rig.Write16(0x0A, 0x1FFF);
  rig.Write16(0x0B, 0xFF00);  // FFFFFh and a half, stopped
  rig.Run(kMillisecond);
  EXPECT_NEAR(rig.sink.left(rig.sink.frames() - 1), 32 * 256 * kMaxGain, 1.0);
}

TEST(VoicePlayback, OneShotVoiceStopsAtEndAndKeepsSoundingTheByteThere) {
  Gf1Rig rig;
  rig.StartCard();
  constexpr uint32_t kStart = 0x2000;
  constexpr uint32_t kEnd = 0x2100;
  // The ramp's last byte is FFh, or -1, so resting one byte short of the end would not give the
  // expected 40h level.
  for (uint32_t a = kStart; a < kEnd; ++a) rig.Poke(a, static_cast<uint8_t>(a));
  rig.Poke(kEnd, 0x40);
  // With the same value after the end, interpolation gives 40h whatever fraction the voice stops
  // at.
  rig.Poke(kEnd + 1, 0x40);
  rig.Play(0, {.start = kStart, .end = kEnd});
  EXPECT_EQ(rig.Read8(0x80) & 0x01, 0) << "running";
  rig.Run(10 * kMillisecond);  // 256 frames take 5.8 ms

  EXPECT_EQ(rig.Read8(0x80) & 0x01, 0x01) << "the stopped bit";
  // An exact stop at 2100h reads back as 42h and 0; overshoot would show in the low register.
  EXPECT_EQ(rig.Read16(0x8A), kEnd >> 7);
  EXPECT_EQ(rig.Read16(0x8B), static_cast<uint16_t>(kEnd << 9));
  const double resting = 64 * 256 * kMaxGain * std::sqrt(8.0 / 15);
  const size_t last = rig.sink.frames() - 1;
  // About 441 frames were rendered and the voice stopped after 256, so the last 101 are all at
  // rest. Default panning leaves sqrt(8/15) of the level on the left.
  for (size_t i = last - 100; i <= last; ++i) ASSERT_NEAR(rig.sink.left(i), resting, 1.0) << i;
}

TEST(VoicePlayback, LoopingVoiceStaysInItsLoopAndRepeats) {
  Gf1Rig rig;
  rig.StartCard();
  constexpr uint32_t kLoopStart = 0x3000;
  constexpr uint32_t kEnd = 0x3040;
  // 37 is odd, so the 64 bytes of the loop all differ and a wrong loop length breaks the
  // comparison below.
  for (uint32_t a = 0x2FF0; a <= kEnd; ++a) rig.Poke(a, static_cast<uint8_t>(a * 37));
  rig.Play(0, {.start = 0x2FF0, .loop_start = kLoopStart, .end = kEnd, .loop = true});
  rig.Run(50 * kMillisecond);
  for (int i = 0; i < 20; ++i) {
    // The two halves are read at different moments while the voice moves. They still join into a
    // valid address because the whole loop, 3000h to 303Fh, has the same high part, 60h.
    const uint32_t high = rig.Read16(0x8A);
    const uint32_t low = rig.Read16(0x8B);
    const uint32_t address = (high << 7) | (low >> 9);
    EXPECT_GE(address, kLoopStart);
    EXPECT_LT(address, kEnd);
  }
  EXPECT_EQ(rig.Read8(0x80) & 0x01, 0);
  const size_t last = rig.sink.frames() - 1;
  for (size_t i = last - 500; i <= last; ++i) {
    ASSERT_EQ(rig.sink.left(i), rig.sink.left(i - (kEnd - kLoopStart))) << i;
  }
}

// The squares of the two gains add up to 1: pan 7 gives sqrt(8/15) = 0.730 left and sqrt(7/15) =
// 0.683 right.
TEST(VoicePlayback, PanIsConstantPower) {
  for (const uint8_t pan : {0, 4, 7, 11, 15}) {
    SCOPED_TRACE(int{pan});
    Gf1Rig rig;
    rig.StartCard();
    rig.Poke(0x500, 0x7F);
    rig.Poke(0x501, 0x7F);
    rig.Play(0, {.start = 0x500, .end = 0x500, .pan = pan});  // stops at once, holds 7Fh
    rig.Run(kMillisecond);
    const size_t last = rig.sink.frames() - 1;
    EXPECT_NEAR(rig.sink.left(last), kFullScale * kMaxGain * std::sqrt((15.0 - pan) / 15), 1.0);
    EXPECT_NEAR(rig.sink.right(last), kFullScale * kMaxGain * std::sqrt(pan / 15.0), 1.0);
  }
}

// Seven voices on each side sum to about 227,000, far beyond 16 bits, so both limits are reached.
// Moving and resting voices are each tried.
TEST(VoicePlayback, SumSaturatesInsteadOfWrapping) {
  for (const bool looping : {false, true}) {
    SCOPED_TRACE(looping ? "voices looping over the loud bytes" : "voices resting on them");
    Gf1Rig rig;
    rig.StartCard();
    for (uint32_t a = 0; a < 4; ++a) {
      rig.Poke(0x600 + a, 0x7F);
      rig.Poke(0x700 + a, 0x80);
    }
    for (uint8_t v = 0; v < 14; ++v) {
      // Even voices loud positive on the left, odd voices loud negative on the right.
      const bool even = v % 2 == 0;
      const uint32_t at = even ? 0x600 : 0x700;
      rig.Play(v, {.start = at,
                   .loop_start = at,
                   .end = looping ? at + 2 : at,
                   .loop = looping,
                   .pan = static_cast<uint8_t>(even ? 0 : 15)});
    }
    rig.Run(kMillisecond);
    const size_t last = rig.sink.frames() - 1;
    for (size_t i = last - 20; i <= last; ++i) {
      EXPECT_EQ(rig.sink.left(i), 32767) << "frame " << i;
      EXPECT_EQ(rig.sink.right(i), -32768) << "frame " << i;
    }
  }
}

// Registers no driver should write: every case must render in bounded time, keep the position
// a 20-bit address, and keep the frames coming.
TEST(VoicePlayback, HostileRegistersGiveBoundedWork) {
  struct Case {
    const char* name;
    uint16_t start_high, start_low, end_high, end_low, position_high, position_low;
    uint16_t frequency;
    uint8_t control, ramp_rate, ramp_start, ramp_end, ramp_control;
  };
  // FFFEh moves almost 64 bytes a frame, so the one-byte loop is passed about 64 times within each
  // frame.
  const Case cases[] = {
      {"end below start, looping", 0x0100, 0, 0x0010, 0, 0x0080, 0, 0xFFFE, 0x08, 0x3F, 0, 0xFF, 0},
      {"end below start, one-shot", 0x0100, 0, 0x0010, 0, 0x0080, 0, 0x0400, 0x00, 0, 0, 0, 3},
      {"zero loop", 0x0040, 0, 0x0040, 0, 0x0040, 0, 0x0400, 0x08, 0x01, 0x10, 0x10, 0},
      {"zero loop, fastest", 0x0040, 0, 0x0040, 0, 0x0030, 0, 0xFFFF, 0x08, 0xFF, 0xF0, 0x00, 0x40},
      {"frequency 0 past end", 0, 0, 0x0010, 0, 0x1000, 0, 0x0000, 0x08, 0x00, 0, 0, 0},
      {"frequency 0 one-shot", 0, 0, 0x0010, 0, 0x0001, 0, 0x0000, 0x00, 0x00, 0xFF, 0xFF, 0},
      {"loop past memory top", 0x1FFF, 0xFFE0, 0x1FFF, 0xFFFF, 0x1FFF, 0xFFFF, 0xFFFE, 0x08, 0x3F,
       0, 0xFF, 0x40},
      {"all bits set", 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFC, 0xFF, 0xFF,
       0xFF, 0xFC},
      {"one-byte loop", 0x0020, 0, 0x0020, 0x0200, 0x0020, 0, 0xFFFE, 0x08, 0x3F, 0x00, 0xFF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gf1Rig rig(gf1::Gf1Config{.memory_kib = 256});
    rig.StartCard();
    for (uint8_t v = 0; v < 32; ++v) {
      rig.SelectVoice(v);
      rig.Write16(0x01, c.frequency);
      rig.Write16(0x02, c.start_high);
      rig.Write16(0x03, c.start_low);
      rig.Write16(0x04, c.end_high);
      rig.Write16(0x05, c.end_low);
      rig.Write16(0x0A, c.position_high);
      rig.Write16(0x0B, c.position_low);
      rig.Write16(0x09, 0xFFF0);
      rig.Write8(0x06, c.ramp_rate);
      rig.Write8(0x07, c.ramp_start);
      rig.Write8(0x08, c.ramp_end);
      rig.Write8(0x0D, c.ramp_control);
      // Control comes last, so that a voice starts with its other registers already set.
      rig.Write8(0x00, c.control);
    }
    rig.Write8(0x0E, 0xDF);  // all 32 voices
    const size_t before = rig.sink.frames();
    rig.Run(100 * kMillisecond);
    // The frame rate is 617400 Hz divided by the active voices: 19293.75 Hz for 32, or about 1929
    // frames in 100 ms.
    EXPECT_NEAR(static_cast<double>(rig.sink.frames() - before), 617400.0 / 32 / 10, 2);
    rig.SelectVoice(5);
    // Thirteen bits here and seven in the low register make 20, even after FFFFh was written.
    EXPECT_LE(rig.Read16(0x8A), 0x1FFF);
  }
}

}  // namespace
}  // namespace gf1_test
