// The PIC pair, the PC timer and interrupt delivery at bus points, on a whole machine.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/machine.h"
#include "platform/pc.h"
#include "support/test_machine.h"

namespace platform {
namespace {

using test_support::TestMachine;

int g_timer_ticks = 0;
std::vector<Nanoseconds> g_tick_times;

void CountingTimerHandler() {
  ++g_timer_ticks;
  g_tick_times.push_back(BoundMachine().now());
  pc::OutByte(0x20, 0x20);
}

// Runs the machine for `seconds` of machine time in the foreground idle loop.
void RunFor(Machine& m, double seconds) {
  const Nanoseconds end = m.now() + static_cast<Nanoseconds>(seconds * 1e9);
  while (m.now() < end) {
    m.scheduler().RunUntil(std::min(m.scheduler().NextDue(), end));
    m.BusPoint(0);
  }
}

TEST(Timer, DefaultRateIs18Point2HzAndDivisor6D60hGives42Point6Hz) {
  TestMachine tm;
  g_timer_ticks = 0;
  pc::SetVector(0x08, CountingTimerHandler);
  RunFor(tm.machine(), 10.0);
  EXPECT_EQ(g_timer_ticks, 182);  // 1193182 / 65536 = 18.2065 Hz

  {
    pc::InterruptsOff off;
    pc::OutByte(0x43, 0x36);
    pc::OutByte(0x40, 0x60);
    pc::OutByte(0x40, 0x6D);
  }
  g_timer_ticks = 0;
  g_tick_times.clear();
  RunFor(tm.machine(), 10.0);
  EXPECT_EQ(g_timer_ticks, 426);  // 1193182 / 28000 = 42.614 Hz
  ASSERT_GE(g_tick_times.size(), 2u);
  EXPECT_NEAR(static_cast<double>(g_tick_times[1] - g_tick_times[0]), 23466.9e3, 1e3);

  {
    pc::InterruptsOff off;
    pc::OutByte(0x43, 0x36);
    pc::OutByte(0x40, 0x00);
    pc::OutByte(0x40, 0x00);
  }
  g_timer_ticks = 0;
  RunFor(tm.machine(), 10.0);
  EXPECT_EQ(g_timer_ticks, 182);
}

TEST(Timer, BiosHandlerCountsTicksAndEndsTheInterrupt) {
  TestMachine tm;
  RunFor(tm.machine(), 1.0);
  EXPECT_EQ(tm->bios_ticks(), 18u);
  EXPECT_EQ(tm->pic().master().isr, 0);
}

TEST(Interrupts, NothingIsDeliveredWhileTheFlagIsClear) {
  TestMachine tm;
  g_timer_ticks = 0;
  pc::SetVector(0x08, CountingTimerHandler);
  pc::DisableInterrupts();
  for (int i = 0; i < 200000; ++i) pc::InByte(0x300);  // 0.2 s of bus cycles
  EXPECT_EQ(g_timer_ticks, 0);
  EXPECT_TRUE(tm->pic().master().irr & 1);  // latched, waiting
  pc::EnableInterrupts();                   // sti is a bus point
  EXPECT_EQ(g_timer_ticks, 1);              // the ticks in between were one request: lost
}

TEST(Interrupts, ScopedGuardRestoresThePreviousFlag) {
  TestMachine tm;
  {
    pc::InterruptsOff outer;
    EXPECT_FALSE(pc::InterruptsEnabled());
    { pc::InterruptsOff inner; }
    EXPECT_FALSE(pc::InterruptsEnabled());
  }
  EXPECT_TRUE(pc::InterruptsEnabled());
}

TEST(Interrupts, UnclaimedPortsReadFFhAndCostABusCycle) {
  TestMachine tm;
  const Nanoseconds before = tm->now();
  EXPECT_EQ(pc::InByte(0x300), 0xFF);
  EXPECT_EQ(pc::InWord(0x300), 0xFFFF);
  EXPECT_EQ(tm->now() - before, 2000);
}

int g_order = 0;
int g_irq5_seen = 0, g_irq0_seen = 0, g_irq9_seen = 0;
void Irq5Handler() {
  g_irq5_seen = ++g_order;
  pc::OutByte(0x20, 0x20);
}
void Irq0Handler() {
  g_irq0_seen = ++g_order;
  pc::OutByte(0x20, 0x20);
}
void Int0AHandler() {
  g_irq9_seen = ++g_order;
  pc::OutByte(0x20, 0x20);
}

TEST(Pic, PriorityMaskingAndTheCascadedIrq9) {
  TestMachine tm;
  g_order = g_irq5_seen = g_irq0_seen = g_irq9_seen = 0;
  pc::SetVector(0x0D, Irq5Handler);
  pc::SetVector(0x08, Irq0Handler);
  pc::SetVector(0x0A, Int0AHandler);
  pc::DisableInterrupts();
  pc::OutByte(0x21, 0x00);
  pc::OutByte(0xA1, 0x00);
  // Both requests pending at once: IRQ 0 wins, then IRQ 5.
  while (!(tm->pic().master().irr & 1)) tm->scheduler().RunUntil(tm->now() + 1000000);
  tm->pic().SetLine(5, true);
  pc::EnableInterrupts();
  EXPECT_EQ(g_irq0_seen, 1);
  EXPECT_EQ(g_irq5_seen, 2);
  // A level that stays high makes no second request: the PIC sees edges.
  pc::InByte(0x300);
  EXPECT_EQ(g_irq5_seen, 2);
  tm->pic().SetLine(5, false);
  // Masked, a request waits; unmasked it is delivered.
  pc::OutByte(0x21, 0x20);
  tm->pic().SetLine(5, true);
  pc::InByte(0x300);
  EXPECT_EQ(g_irq5_seen, 2);
  pc::OutByte(0x21, 0x00);
  EXPECT_EQ(g_irq5_seen, 3);
  // IRQ 9 reaches INT 0Ah through the BIOS, which ends it at the slave.
  tm->pic().SetLine(9, true);
  pc::InByte(0x300);
  EXPECT_EQ(g_irq9_seen, 4);
  EXPECT_EQ(tm->pic().slave().isr, 0);
  EXPECT_EQ(tm->pic().master().isr, 0);
}

TEST(Interrupts, ARequestDuringAGuardWaitsForTheNextBusPoint) {
  TestMachine tm;
  g_timer_ticks = 0;
  pc::SetVector(0x08, CountingTimerHandler);
  {
    pc::InterruptsOff guard;
    while (!(tm->pic().master().irr & 1)) pc::InByte(0x300);
  }
  EXPECT_TRUE(pc::InterruptsEnabled());
  EXPECT_EQ(g_timer_ticks, 0);  // putting the flag back is no bus point
  pc::InByte(0x300);
  EXPECT_EQ(g_timer_ticks, 1);
}

// Switches the machine off from inside the handler, at its first port access.
void PowerOffInHandler() {
  BoundMachine().PowerOffAt(BoundMachine().now());
  ++g_timer_ticks;
  pc::OutByte(0x20, 0x20);
}

TEST(Interrupts, APowerOffInAHandlerRestoresTheFlagAndLeavesTheMachineInert) {
  TestMachine tm;
  g_timer_ticks = 0;
  pc::SetVector(0x08, PowerOffInHandler);
  const Machine::RunResult result = tm->Run([] {
    for (;;) pc::InByte(0x300);
  });
  EXPECT_TRUE(result.powered_off);
  EXPECT_TRUE(pc::InterruptsEnabled());
  EXPECT_EQ(g_timer_ticks, 1);
  // Nothing runs any more: ports float, the clock stands, no request is delivered.
  const Nanoseconds off = tm->now();
  tm->SetVector(0x09, CountingTimerHandler);
  tm->pic().SetLine(1, true);  // the keyboard's line is open
  EXPECT_EQ(pc::InByte(0x21), 0xFF);
  pc::EnableInterrupts();
  dos::CurrentDrive();
  EXPECT_EQ(tm->now(), off);
  EXPECT_EQ(g_timer_ticks, 1);
}

}  // namespace
}  // namespace platform
