// The card's output, sample for sample, against hashes of what this card gave when they were
// recorded (our own output, kept so that any change to it shows): loops and one-shots at many
// pitches, ramps up and down at every rate, pan, register writes between frames, 14 and 20
// voices, mute, reset and the edges of card memory. A change here means the audio changed; the
// failure prints the hash the card gives now.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "gf1/vector_unit.h"
#include "gf1_rig.h"
#include "support/sample_hash.h"

namespace gf1_test {
namespace {

// The fields go to registers 06h, 07h, 08h and 0Dh. The top two bits of the rate choose how often
// the volume steps: every frame, or every 8th, 64th or 512th. Control 40h ramps down, 00h up.
struct RampSetting {
  uint8_t rate, start, end, control;
};

void StartRamp(Gf1Rig& rig, uint8_t voice, const RampSetting& r) {
  rig.SelectVoice(voice);
  rig.Write8(0x06, r.rate);
  rig.Write8(0x07, r.start);
  rig.Write8(0x08, r.end);
  // Written last, so the ramp starts with its rate and bounds in place. The voice stays selected
  // afterwards.
  rig.Write8(0x0D, r.control);
}

// Noise over the first 128 KiB, a slow triangle at 20000h, a ramp pattern at the top of
// memory and a nonzero byte 0 (the byte after the top).
void FillMemory(Gf1Rig& rig, uint32_t top) {
  // The fixed seed gives the same bytes on each run, which the recorded hashes depend on. The
  // multiplication wraps at 32 bits, and the byte comes from bits 16 to 23 because the low bits of
  // such a generator repeat after short periods.
  uint32_t noise = 2024;
  for (uint32_t a = 0; a < 0x20000; ++a) {
    noise = noise * 1103515245 + 12345;
    rig.Poke(a, static_cast<uint8_t>(noise >> 16));
  }
  for (uint32_t a = 0; a < 0x400; ++a) {
    const uint32_t phase = a % 256;
    // Rises 0, 2 ... 254 over the first 128 bytes, then falls 255, 253 ... 1 over the rest, four
    // times in all.
    rig.Poke(0x20000 + a, static_cast<uint8_t>(phase < 128 ? phase * 2 : 511 - phase * 2));
  }
  for (uint32_t a = top - 0x100; a < top; ++a) rig.Poke(a, static_cast<uint8_t>(a * 7));
  // Has to follow the noise loop, which also writes address 0. With 1024 KiB the last byte is F9h,
  // so a voice passing the top meets a step from F9h to 90h.
  rig.Poke(0, 0x90);
}

// Fourteen voices that between them take every path of the mixer.
void StartFourteen(Gf1Rig& rig, uint32_t top) {
  // The columns are start, loop start, end, loop, frequency, volume and pan. A frequency of 0400h
  // is one byte a frame and its lowest bit doesn't count: 1234h moves about 4.55 bytes, 0001h
  // none.
  const VoicePlay plays[] = {
      {0x0100, 0x0100, 0x1F00, true, 0x0400, 0xFFF0, 0},   // one sample a frame, left
      {0x2000, 0x2100, 0x3F00, true, 0x1234, 0xE000, 15},  // fast, right
      {0x4000, 0x4000, 0x4800, false, 0x0733, 0xD000, 3},  // one-shot
      {0x5000, 0x5000, 0x7000, true, 0x0190, 0x8000, 9},
      {0x8000, 0x8010, 0x8800, true, 0x02A7, 0xC000, 5},
      {0x9000, 0x9000, 0x9F00, true, 0x0955, 0xB000, 11},
      {top - 0x100, top - 0x100, top - 1, true, 0x0613, 0xF000, 7},  // across the top
      {0xA000, 0xA400, 0xA400, true, 0x0400, 0xE800, 2},             // empty loop
      {0xB000, 0xB800, 0xB400, true, 0x0511, 0xE800, 13},            // loop start above end
      {0xC000, 0xC000, 0xD000, true, 0x0001, 0xF800, 6},             // step 0: held
      {0xD000, 0xD000, 0xD00A, true, 0xFFFF, 0xF000, 8},  // 64 bytes a frame round a 10-byte loop
      {0x20000, 0x20000, 0x20400, true, 0x00C8, 0xFF00, 4},    // the triangle, slowly
      {0xE000, 0xE000, 0xE040, false, 0x0F00, 0xF000, 10},     // one-shot, soon resting at End
      {0x20080, 0x20000, 0x20400, false, 0x0000, 0xF400, 12},  // standing still, audible
  };
  // Play takes 25 port accesses, 25 us, while a frame at 44100 Hz lasts about 22.7 us. The voices
  // thus start roughly a frame apart, and changing the number of accesses in Play would change the
  // hashes.
  for (uint8_t v = 0; v < 14; ++v) rig.Play(v, plays[v]);
  StartRamp(rig, 1, {0x3F, 0x04, 0xF0, 0x40});   // down every frame
  StartRamp(rig, 3, {0x41, 0x10, 0xF8, 0x00});   // up every 8th frame
  StartRamp(rig, 4, {0x85, 0x20, 0xE0, 0x40});   // down every 64th
  StartRamp(rig, 5, {0xC7, 0x10, 0xFF, 0x00});   // up every 512th
  StartRamp(rig, 9, {0x3F, 0x10, 0x80, 0x00});   // starts past its end
  StartRamp(rig, 13, {0x3F, 0x04, 0xFF, 0x00});  // the click of a standing voice
}

void ChangeMidway(Gf1Rig& rig) {
  rig.SelectVoice(0);
  rig.Write16(0x01, 0x0301);
  rig.SelectVoice(2);
  rig.Write16(0x01, 0x0C00);
  rig.SelectVoice(1);
  // Moves the playing voice to 2800h in two halves. The writes are 2 us apart, so a frame may fall
  // between them and use the new high half with the old low one.
  rig.Write16(0x0A, 0x2800 >> 7);
  rig.Write16(0x0B, 0);
  rig.SelectVoice(6);
  rig.Write8(0x0C, 14);
  rig.SelectVoice(11);
  rig.Write16(0x09, 0x9000);
  StartRamp(rig, 0, {0x3F, 0x30, 0xF0, 0x40});
  StartRamp(rig, 7, {0x01, 0x10, 0xFF, 0x00});
  // This one-shot covers its 64 bytes at 3.75 a frame, so it has long been resting at its end; the
  // ramp changes the level of a voice that no longer moves.
  StartRamp(rig, 12, {0x7F, 0x04, 0xFF, 0x40});
  rig.SelectVoice(10);
  rig.Write8(0x00, 0x02);  // stopped by the driver
}

void TwentyVoices(Gf1Rig& rig) {
  // The count is written less one: 19 means twenty voices, which lowers the mixing rate from 44100
  // to 30870 Hz for the voices already playing too.
  rig.Write8(0x0E, 0xC0 | 19);
  for (uint8_t v = 14; v < 20; ++v) {
    // Voice 14 starts at 17000h and voice 19 ends at 19FC0h, all within the noise. Even voices
    // loop and odd ones play once.
    const uint32_t start = 0x10000 + v * 0x800u;
    rig.Play(v, {start, start + 0x40, start + 0x7C0, v % 2 == 0,
                 static_cast<uint16_t>(0x0280 + v * 0x91),
                 static_cast<uint16_t>(0xA000 + v * 0x200), static_cast<uint8_t>(v - 4)});
    StartRamp(rig, v,
              {static_cast<uint8_t>(0x08 + v), 0x40, 0xF0,
               static_cast<uint8_t>(v % 3 == 0 ? 0x40 : 0x00)});
  }
}

// Fourteen voices on loops of 1 to 1024 bytes at many pitches, from before or inside the loop;
// in the noise, the byte after each loop differs from its first. The last has fractional
// bounds; two ramp.
void ShortLoops(Gf1Rig& rig) {
  struct Loop {
    uint32_t bytes;
    uint16_t frequency;
    bool from_inside;
  };
  const Loop loops[] = {
      {1, 0x0400, false},   {2, 0x1800, true},    {3, 0x00C2, false},  {7, 0xFFFE, true},
      {16, 0x0555, false},  {32, 0x0400, true},   {33, 0x3000, false}, {100, 0x0200, true},
      {255, 0x2001, true},  {511, 0x07FF, false}, {512, 0x0400, true}, {1000, 0x1234, false},
      {1023, 0x0C00, true}, {64, 0x0401, true},
  };
  for (uint8_t v = 0; v < 14; ++v) {
    const Loop& loop = loops[v];
    // Loops lie 1100h apart and the longest is 1023 bytes, so they don't overlap. Voice 1 loops
    // over 2100h and 2101h and starts inside, at 2101h; voice 0 starts 40 bytes ahead of its loop.
    const uint32_t loop_start = 0x1000 + v * 0x1100u;
    const uint32_t start = loop.from_inside ? loop_start + loop.bytes / 2 : loop_start - 40;
    rig.Play(v, {start, loop_start, loop_start + loop.bytes, true, loop.frequency,
                 static_cast<uint16_t>(0xC000 + v * 0x280), static_cast<uint8_t>(v)});
  }
  rig.SelectVoice(13);
  // Rewrites just the low halves, since Play has set the high ones. The low nine bits are the
  // fraction in 512ths: A0h is 0.3125 and 160h is 0.6875, which makes the loop 64.375 bytes long.
  rig.Write16(0x03, static_cast<uint16_t>(((0x1000 + 13 * 0x1100) << 9) | 0x00A0));
  rig.Write16(0x05, static_cast<uint16_t>(((0x1000 + 13 * 0x1100 + 64) << 9) | 0x0160));
  StartRamp(rig, 5, {0x3F, 0x04, 0xF0, 0x40});
  StartRamp(rig, 10, {0x41, 0x10, 0xF8, 0x00});
}

uint64_t RenderHash(gf1::Gf1Config config, const std::function<void(Gf1Rig&)>& script) {
  Gf1Rig rig(config);
  test_support::SampleHash hash;
  rig.StartCard();
  script(rig);
  // Passes no time, but renders frames still due if the script ended with a port access and not
  // with Run.
  rig.Run(0);
  hash.Add(rig.sink.samples());
  return hash.value();
}

TEST(RenderGolden, TheCardGivesTheRecordedSamples) {
  const uint32_t top = 0x100000;
  struct Case {
    const char* name;
    gf1::Gf1Config config;
    std::function<void(Gf1Rig&)> script;
    uint64_t hash;
  };
  const Case cases[] = {
      {"fourteen voices",
       {},
       [&](Gf1Rig& rig) {
         FillMemory(rig, top);
         rig.sink.Clear();
         StartFourteen(rig, top);
         rig.Run(23 * kMillisecond);
         ChangeMidway(rig);
         rig.Run(17 * kMillisecond);
       },
       0xef4edcf6aa7a3b69},
      {"fourteen voices, polled the way the driver waits for a ramp: the same samples",
       {},
       [&](Gf1Rig& rig) {
         FillMemory(rig, top);
         rig.sink.Clear();
         StartFourteen(rig, top);
         const platform::Nanoseconds started = rig.now();
         rig.SelectVoice(1);
         while ((rig.Read8(0x8D) & 0x01) == 0) {
         }
         rig.Read16(0x89);
         rig.SelectVoice(5);
         for (int poll = 0; poll < 500; ++poll) rig.Read8(0x8D);
         rig.Run(started + 23 * kMillisecond - rig.now());
         ChangeMidway(rig);
         rig.Run(17 * kMillisecond);
       },
       0xef4edcf6aa7a3b69},
      {"short loops of 1 to 1024 bytes at many pitches",
       {},
       [&](Gf1Rig& rig) {
         FillMemory(rig, top);
         rig.sink.Clear();
         ShortLoops(rig);
         rig.Run(31 * kMillisecond);
       },
       0x3f43068d61fb95e5},
      {"short loops rewritten while they play, and the byte after one",
       {},
       [&](Gf1Rig& rig) {
         FillMemory(rig, top);
         rig.sink.Clear();
         ShortLoops(rig);
         for (uint8_t pass = 0; pass < 3; ++pass) {
           rig.Run(4 * kMillisecond);
           for (uint32_t a = 0; a < 16; ++a) {
             rig.Poke(0x1000 + 5 * 0x1100 + a, static_cast<uint8_t>(pass * 50 + a * 9));
           }
           rig.Poke(0x1000 + 1 * 0x1100 + 2, static_cast<uint8_t>(0x70 - pass * 0x30));
           rig.Poke(0x1000 + 2 * 0x1100, static_cast<uint8_t>(0x81 + pass));
         }
         rig.Run(4 * kMillisecond);
       },
       0x53c4fc4ed6be320d},
      {"steps either side of two samples a frame, long loops and short, at the top of memory",
       {},
       [&](Gf1Rig& rig) {
         FillMemory(rig, top);
         rig.sink.Clear();
         const uint16_t frequencies[] = {0x07FE, 0x0800, 0x0801, 0x0802, 0x0804, 0x03FE, 0x0400,
                                         0x0402, 0x0404, 0x0800, 0x0802, 0x0001, 0x0400, 0x0800};
         for (uint8_t v = 0; v < 14; ++v) {
           const uint32_t start = 0x1000 + v * 0x1800u;
           const uint32_t loop = v >= 5 && v < 11 ? 40 : 0x1000;
           rig.Play(v, {start, start + 8, start + 8 + loop, true, frequencies[v],
                        static_cast<uint16_t>(0xD000 + v * 0x100), static_cast<uint8_t>(v)});
         }
         rig.Play(12, {top - 0x20, top - 0x20, top - 1, true, 0x0400, 0xF000, 3});
         rig.Play(13, {top - 0x30, top - 0x30, top - 1, true, 0x0800, 0xF000, 11});
         rig.Run(9 * kMillisecond);
       },
       0x7989191b65460567},
      {"steps either side of four and two thirds samples a frame in long loops, and of two and a "
       "third in short ones, some from the end of a sample's fraction",
       {},
       [&](Gf1Rig& rig) {
         FillMemory(rig, top);
         rig.sink.Clear();
         const uint16_t frequencies[] = {0x12A8, 0x12AA, 0x12AB, 0x12AC, 0x12AE, 0x0C01, 0x12AD,
                                         0x0952, 0x0954, 0x0955, 0x0956, 0x0958, 0x0957, 0x12AB};
         for (uint8_t v = 0; v < 14; ++v) {
           const uint32_t start = 0x1000 + v * 0x1800u;
           const uint32_t loop = v >= 7 && v < 13 ? 40 + v : 0x1000;
           rig.Play(v, {start, start + 8, start + 8 + loop, true, frequencies[v],
                        static_cast<uint16_t>(0xD000 + v * 0x100), static_cast<uint8_t>(v)});
         }
         for (const auto& [v, fraction] : {std::pair<uint8_t, uint16_t>{6, 0x1FE}, {12, 0x1FF}}) {
           rig.SelectVoice(v);
           rig.Write16(0x0B, static_cast<uint16_t>(((0x1000 + v * 0x1800u + 8) << 9) | fraction));
         }
         rig.Play(13, {top - 0x40, top - 0x40, top - 1, true, 0x12AB, 0xF000, 11});
         rig.Run(9 * kMillisecond);
       },
       0xe142c77456b2f2db},
      {"twenty voices, muted a while, then reset",
       {},
       [&](Gf1Rig& rig) {
         FillMemory(rig, top);
         rig.sink.Clear();
         StartFourteen(rig, top);
         TwentyVoices(rig);
         rig.Run(11 * kMillisecond);
         rig.Out(0x000, 0x0A);
         rig.Run(3 * kMillisecond);
         rig.Out(0x000, 0x08);
         ChangeMidway(rig);
         rig.Run(9 * kMillisecond);
         rig.Write8(0x4C, 0x00);
         rig.Run(2 * kMillisecond);
       },
       0xd8d5ccf66260cfc8},
      {"256 KiB: voices running over the installed top",
       {0x220, 256},
       [&](Gf1Rig& rig) {
         FillMemory(rig, 0x40000);
         rig.sink.Clear();
         rig.Play(0, {0x3FF00, 0x3FF00, 0x40200, true, 0x0455, 0xF000, 7});
         rig.Play(1, {0x3FFF0, 0x3FFF0, 0x40010, false, 0x0101, 0xF000, 2});
         rig.Play(2, {0xFFF80, 0xFFF80, 0xFFFFF, true, 0x0400, 0xF000, 12});
         StartRamp(rig, 0, {0x3F, 0x04, 0xFF, 0x40});
         rig.Run(12 * kMillisecond);
       },
       0x9bc0fa1494157b5d},
      {"256 KiB: short loops across the installed top",
       {0x220, 256},
       [&](Gf1Rig& rig) {
         FillMemory(rig, 0x40000);
         rig.sink.Clear();
         rig.Play(0, {0x3FFF0, 0x3FFF0, 0x40010, true, 0x0455, 0xF000, 7});
         rig.Play(1, {0x3FFE0, 0x3FFFC, 0x40000, true, 0x1C00, 0xF000, 2});
         rig.Play(2, {0xFFFE0, 0xFFFE0, 0xFFFFF, true, 0x0701, 0xF000, 12});
         rig.Run(12 * kMillisecond);
       },
       0x79fbe7a93f90a769},
  };
  const auto expect_recorded = [&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const uint64_t hash = RenderHash(c.config, c.script);
      EXPECT_EQ(hash, c.hash) << std::hex << std::showbase << hash;
    }
  };
#if defined(ZUNDA_X86_VECTOR_UNIT)
  // Every path the CPU offers gives the same samples: the baseline's, SSSE3's, AVX2's with and
  // without FMA.
  struct Unit {
    const char* name;
    gf1::VectorUnit allowed;
  };
  const Unit units[] = {
      {"the CPU's widest paths", {.ssse3 = true, .avx2 = true, .fma = true}},
      {"AVX2 without FMA", {.ssse3 = true, .avx2 = true, .fma = false}},
      {"SSSE3", {.ssse3 = true}},
      {"the baseline", {}},
  };
  for (const Unit& unit : units) {
    SCOPED_TRACE(unit.name);
    const gf1::VectorUnit before = gf1::RestrictVectorUnit(unit.allowed);
    expect_recorded();
    gf1::RestrictVectorUnit(before);
  }
#else
  expect_recorded();
#endif
}

}  // namespace
}  // namespace gf1_test
