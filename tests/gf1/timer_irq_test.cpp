// The play timer and the card's interrupt line, counted as deliveries at the PIC pair.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gf1_rig.h"

namespace gf1_test {
namespace {

constexpr platform::Nanoseconds kTick = 31 * 320'000;  // count E1h: 9.92 ms

// The driver's latch programming: mix control bit 6, then the code at base + 0Bh.
void LatchIrq(Gf1Rig& rig, uint8_t code) {
  rig.Out(0x000, 0x4B);
  rig.Out(0x00B, code);
  rig.Out(0x000, 0x0B);
}

// Timer 2 with count E1h and its interrupt on; returns the time of the start write.
platform::Nanoseconds StartPlayTimer(Gf1Rig& rig) {
  rig.Write8(0x45, 0x23);
  rig.Write8(0x47, 0xE1);
  rig.Write8(0x45, 0x08);
  rig.Out(0x008, 0x04);
  rig.Out(0x009, 0x02);
  const platform::Nanoseconds started = rig.now();
  rig.Out(0x000, 0x08);
  return started;
}

void AckAtCard(Gf1Rig& rig) {
  rig.Out(0x103, 0x45);
  rig.Out(0x105, 0x00);
  rig.Out(0x105, 0x08);
}

void EndOfInterrupt(Gf1Rig& rig) {
  rig.bus.WriteByte(0x20, 0x20, rig.now());
  rig.bus.WriteByte(0xA0, 0x20, rig.now());
}

struct Delivery {
  platform::Nanoseconds time;
  uint8_t vector;
};

// Runs the machine to `until`, taking every deliverable interrupt at the moment it arrives and
// calling `handler` for it, as a CPU with interrupts enabled would.
std::vector<Delivery> RunTakingInterrupts(Gf1Rig& rig, platform::Nanoseconds until,
                                          const std::function<void(int)>& handler) {
  std::vector<Delivery> deliveries;
  while (rig.now() < until) {
    rig.scheduler.RunUntil(std::min(rig.scheduler.NextDue(), until));
    while (rig.pic.HasDeliverable()) {
      deliveries.push_back({rig.now(), rig.pic.Acknowledge()});
      handler(static_cast<int>(deliveries.size()));
    }
  }
  return deliveries;
}

TEST(PlayTimer, InterruptsEvery9point92MillisecondsOnIrq9) {
  Gf1Rig rig;
  rig.StartCard();
  LatchIrq(rig, 0x01);
  const platform::Nanoseconds started = StartPlayTimer(rig);
  const auto deliveries = RunTakingInterrupts(rig, started + 1000 * kMillisecond, [&](int) {
    AckAtCard(rig);
    EndOfInterrupt(rig);
  });
  ASSERT_EQ(deliveries.size(), 100u);
  for (size_t k = 0; k < deliveries.size(); ++k) {
    EXPECT_EQ(deliveries[k].time, started + static_cast<platform::Nanoseconds>(k + 1) * kTick);
    EXPECT_EQ(deliveries[k].vector, 0x71) << "IRQ 9, the slave's input 1";
  }
}

TEST(PlayTimer, TickWhileUnacknowledgedIsLost) {
  Gf1Rig rig;
  rig.StartCard();
  LatchIrq(rig, 0x02);
  const platform::Nanoseconds started = StartPlayTimer(rig);
  // The first tick is ended at the PIC only; the card keeps its status bit set.
  auto deliveries =
      RunTakingInterrupts(rig, started + 35 * kMillisecond, [&](int) { EndOfInterrupt(rig); });
  ASSERT_EQ(deliveries.size(), 1u);
  EXPECT_EQ(rig.In(0x006), 0x08) << "timer 2 pending";
  AckAtCard(rig);
  EXPECT_EQ(rig.In(0x006), 0x00);
  deliveries = RunTakingInterrupts(rig, started + 45 * kMillisecond, [&](int) {
    AckAtCard(rig);
    EndOfInterrupt(rig);
  });
  ASSERT_EQ(deliveries.size(), 1u);
  EXPECT_EQ(deliveries[0].time, started + 4 * kTick) << "ticks 2 and 3 were lost";
  EXPECT_EQ(deliveries[0].vector, 0x0D) << "IRQ 5";
}

TEST(PlayTimer, ChipResetStopsTheTimer) {
  Gf1Rig rig;
  rig.StartCard();
  LatchIrq(rig, 0x01);
  const platform::Nanoseconds started = StartPlayTimer(rig);
  const auto handler = [&](int) {
    AckAtCard(rig);
    EndOfInterrupt(rig);
  };
  EXPECT_EQ(RunTakingInterrupts(rig, started + 25 * kMillisecond, handler).size(), 2u);
  rig.Write8(0x4C, 0x00);
  rig.Write8(0x4C, 0x01);
  rig.Write8(0x4C, 0x07);
  EXPECT_TRUE(RunTakingInterrupts(rig, started + 200 * kMillisecond, handler).empty());
  EXPECT_EQ(rig.In(0x006), 0x00);
}

TEST(PlayTimer, StopAndClearAtTheTimerDataPort) {
  Gf1Rig rig;
  rig.StartCard();
  LatchIrq(rig, 0x01);
  const platform::Nanoseconds started = StartPlayTimer(rig);
  const auto handler = [&](int) {
    AckAtCard(rig);
    EndOfInterrupt(rig);
  };
  EXPECT_EQ(RunTakingInterrupts(rig, started + 15 * kMillisecond, handler).size(), 1u);
  EXPECT_EQ(rig.In(0x008), 0xA0) << "timer 2 expired";
  rig.Out(0x009, 0x80);
  EXPECT_EQ(rig.In(0x008), 0x00);
  rig.Out(0x009, 0x00);
  EXPECT_TRUE(RunTakingInterrupts(rig, started + 100 * kMillisecond, handler).empty());
}

TEST(IrqLatch, CodesRouteTheTimerToTheirLines) {
  struct Case {
    uint8_t code;
    int irq;  // -1: none
  };
  const Case cases[] = {{0, -1}, {1, 9}, {2, 5}, {3, 3}, {4, 7}, {5, 11}, {6, 12}, {7, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.code});
    Gf1Rig rig;
    rig.StartCard();
    LatchIrq(rig, c.code);
    StartPlayTimer(rig);
    rig.Run(10 * kMillisecond);
    const unsigned requests = rig.pic.master().irr | (rig.pic.slave().irr << 8);
    EXPECT_EQ(requests, c.irq < 0 ? 0u : 1u << c.irq);
  }
}

TEST(IrqLatch, SelectHoldsOnlyForTheVeryNextWrite) {
  // Any other write to the card disarms the select, whichever of its ports it reaches.
  const struct {
    const char* name;
    void (*write)(Gf1Rig&);
  } writes[] = {
      {"register select", [](Gf1Rig& r) { r.Out(0x103, 0x41); }},
      {"voice select", [](Gf1Rig& r) { r.Out(0x102, 0x00); }},
      {"data low", [](Gf1Rig& r) { r.Out(0x104, 0x00); }},
      {"data low, 16 bits", [](Gf1Rig& r) { r.OutWord(0x104, 0x0000); }},
      {"data high", [](Gf1Rig& r) { r.Out(0x105, 0x00); }},
      {"card memory", [](Gf1Rig& r) { r.Out(0x107, 0x00); }},
      {"an unused port", [](Gf1Rig& r) { r.Out(0x001, 0x00); }},
  };
  for (const auto& disarm : writes) {
    SCOPED_TRACE(disarm.name);
    Gf1Rig rig;
    rig.StartCard();
    rig.Out(0x103, 0x41);  // DMA control: the data port writes change nothing here
    rig.Out(0x000, 0x4B);
    disarm.write(rig);
    rig.Out(0x00B, 0x02);  // reaches the DMA latch
    rig.Out(0x000, 0x0B);
    StartPlayTimer(rig);
    rig.Run(10 * kMillisecond);
    EXPECT_EQ(rig.In(0x006), 0x08);
    EXPECT_EQ(rig.pic.master().irr | rig.pic.slave().irr, 0);

    LatchIrq(rig, 0x02);  // the pending status now drives IRQ 5
    rig.Out(0x000, 0x08);
    EXPECT_EQ(rig.pic.master().irr, 1 << 5);
  }
}

TEST(IrqLatch, LineIsDrivenOnlyWithMixControlBit3) {
  Gf1Rig rig;
  rig.StartCard();
  LatchIrq(rig, 0x04);
  StartPlayTimer(rig);
  rig.Out(0x000, 0x00);  // latches off
  rig.Run(10 * kMillisecond);
  EXPECT_EQ(rig.pic.master().irr, 0);
  rig.Out(0x000, 0x08);
  EXPECT_EQ(rig.pic.master().irr, 1 << 7);
}

}  // namespace
}  // namespace gf1_test
