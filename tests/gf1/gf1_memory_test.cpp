// Card memory through the DRAM peek/poke registers (43h/44h and base + 107h).
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "gf1_rig.h"

namespace gf1_test {
namespace {

TEST(CardMemory, DetectionPokesReadBackAfterReset) {
  Gf1Rig rig;
  rig.Write8(0x4C, 0x00);
  rig.Write8(0x4C, 0x01);
  rig.Poke(0x00000, 0xAA);
  rig.Poke(0x00100, 0x55);
  EXPECT_EQ(rig.Peek(0x00000), 0xAA);
  EXPECT_EQ(rig.Peek(0x00100), 0x55);
  EXPECT_EQ(rig.Peek(0x00001), 0x00);  // power-on contents are zero
}

TEST(CardMemory, AboveTheInstalledBanksWritesAreLostAndReadsGiveZero) {
  for (const uint32_t kib : {256u, 512u, 768u, 1024u}) {
    SCOPED_TRACE(kib);
    Gf1Rig rig(gf1::Gf1Config{.memory_kib = kib});
    const uint32_t installed = kib * 1024;
    rig.Poke(installed - 1, 0x12);
    EXPECT_EQ(rig.Peek(installed - 1), 0x12);
    if (installed == 0x100000) continue;
    rig.Poke(0x00000, 0xAA);
    rig.Poke(installed, 0x55);
    rig.Poke(0xFFFFF, 0x66);
    EXPECT_EQ(rig.Peek(installed), 0x00);
    EXPECT_EQ(rig.Peek(0xFFFFF), 0x00);
    EXPECT_EQ(rig.Peek(0x00000), 0xAA) << "a missing bank aliased onto bank 0";
  }
}

// The card renders before a store only when a voice can read the byte before its next register
// change, and before a register write only when it changes the output. Each script runs twice:
// as is, and rendering every due frame before each of its accesses. The samples agree.
TEST(CardMemory, StoresAndRegisterWritesAreHeardFromTheirTimeWhetherOrNotTheyRenderFirst) {
  struct Access {
    Gf1Rig& rig;
    bool eager;
    // Machine time passes; the card renders nothing of its own accord.
    void Wait(platform::Nanoseconds duration) { rig.scheduler.RunUntil(rig.now() + duration); }
    // Every frame due by the time of the next access.
    void Render() {
      if (eager) rig.card.RenderUpTo(rig.now() + kPortCycle);
    }
    void Poke(uint32_t address, uint8_t value) {
      rig.Write16(0x43, static_cast<uint16_t>(address));
      rig.Write8(0x44, static_cast<uint8_t>(address >> 16));
      Render();
      rig.Out(0x107, value);
    }
    void Write8(uint8_t number, uint8_t value) {
      rig.Out(0x103, number);
      Render();
      rig.Out(0x105, value);
    }
  };
  struct Case {
    const char* name;
    void (*script)(Access&);
  };
  // Voices standing still on 100h, 2000h and FFFFFh (whose next byte is byte 0), at full volume.
  const auto stand = [](Gf1Rig& rig) {
    rig.Play(0, {.start = 0x100, .end = 0x200, .frequency = 0, .pan = 0});
    rig.Play(1, {.start = 0x2000, .end = 0x2100, .frequency = 0, .pan = 15});
    rig.Play(2, {.start = 0xFFFFF, .end = 0xFFFFF});
  };
  const Case cases[] = {
      {"stores under standing voices, after them, and elsewhere",
       [](Access& a) {
         for (uint32_t step = 0; step < 40; ++step) {
           a.Wait(300'000);
           a.Poke(step % 2 == 0 ? 0x100 : 0x101, static_cast<uint8_t>(step * 7));
           a.Poke(0x2001, static_cast<uint8_t>(0x80 + step));
           a.Poke(0x0000, static_cast<uint8_t>(step * 13));
           a.Poke(0xFFFFF, static_cast<uint8_t>(0x40 + step * 3));
           a.Poke(0x5000 + step, 0x7F);
         }
       }},
      {"stores while a ramp runs and while a voice moves",
       [](Access& a) {
         a.rig.SelectVoice(1);
         a.Write8(0x06, 0x01);
         a.Write8(0x07, 0x10);
         a.Write8(0x08, 0xF0);
         a.Write8(0x0D, 0x40);
         for (uint32_t step = 0; step < 20; ++step) {
           a.Wait(200'000);
           a.Poke(0x2000, static_cast<uint8_t>(step * 11));
         }
         a.rig.SelectVoice(0);
         a.rig.Write16(0x01, 0x0400);
         a.Write8(0x0E, 0xC0 | 17);
         for (uint32_t step = 0; step < 20; ++step) {
           a.Wait(200'000);
           a.Poke(0x100 + step * 9, static_cast<uint8_t>(step * 5));
         }
       }},
      {"global registers between stores, then a reset and stores while held",
       [](Access& a) {
         for (uint32_t step = 0; step < 10; ++step) {
           a.Write8(0x45, 0x00);
           a.Write8(0x47, static_cast<uint8_t>(step));
           a.Wait(150'000);
           a.Poke(0x100, static_cast<uint8_t>(0x20 * step));
         }
         a.Write8(0x4C, 0x01);
         a.Poke(0x100, 0x11);
         a.Wait(500'000);
         a.Write8(0x4C, 0x07);
         a.Wait(500'000);
         a.Poke(0x2000, 0x33);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int16_t> samples[2];
    for (const bool eager : {false, true}) {
      Gf1Rig rig;
      rig.StartCard();
      stand(rig);
      Access access{rig, eager};
      c.script(access);
      rig.Run(1'000'000);
      samples[eager] = rig.sink.samples();
    }
    EXPECT_TRUE(
        std::any_of(samples[1].begin(), samples[1].end(), [](int16_t v) { return v != 0; }));
    EXPECT_EQ(samples[0], samples[1]);
  }
}

TEST(CardMemory, SizeOutsideTheBoardsRangeIsRefused) {
  platform::PortBus bus;
  platform::Scheduler scheduler;
  platform::PicPair pic(bus);
  for (const uint32_t kib : {0u, 255u, 1025u}) {
    EXPECT_THROW(gf1::Gf1Card(bus, scheduler, pic, gf1::Gf1Config{.memory_kib = kib}),
                 std::invalid_argument);
  }
}

}  // namespace
}  // namespace gf1_test
