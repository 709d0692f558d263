/*
 * Checks when and in what order scheduled events fire, and how tick and nanosecond conversions
 * round. Recorder events append their due time and id to a shared log, which the scheduler tests
 * inspect after RunUntil.
 */
#include "platform/scheduler.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

struct Recorder : Event {
  std::vector<std::pair<Nanoseconds, int>>* log;
  int id;
  // Must be set before firing if reschedule_after is above zero, because Fire then dereferences
  // it.
  Scheduler* scheduler = nullptr;
  Nanoseconds reschedule_after = 0;
  Recorder(std::vector<std::pair<Nanoseconds, int>>* l, int i) : log(l), id(i) {}
  void Fire(Nanoseconds due) override {
    log->emplace_back(due, id);
    if (reschedule_after > 0) scheduler->Schedule(this, due + reschedule_after);
  }
};

TEST(Scheduler, FiresInTimeOrderThenSchedulingOrderAndAtTheirOwnTime) {
  Scheduler s;
  std::vector<std::pair<Nanoseconds, int>> log;
  Recorder a(&log, 1), b(&log, 2), c(&log, 3);
  s.Schedule(&a, 300);
  s.Schedule(&b, 100);
  s.Schedule(&c, 100);
  s.RunUntil(250);
  EXPECT_EQ(log, (std::vector<std::pair<Nanoseconds, int>>{{100, 2}, {100, 3}}));
  EXPECT_EQ(s.Now(), 250);
  EXPECT_EQ(s.NextDue(), 300);
  // Event 1 is still pending at 300, so cancelling it keeps the log at two entries.
  s.Cancel(&a);
  s.RunUntil(1000);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(s.NextDue(), kNever);
}

TEST(Scheduler, PeriodicEventRescheduledFromItsDueTimeDoesNotDrift) {
  Scheduler s;
  std::vector<std::pair<Nanoseconds, int>> log;
  Recorder tick(&log, 1);
  tick.scheduler = &s;
  tick.reschedule_after = 7;
  s.Schedule(&tick, 7);
  // One call fires 7, 14 and so on to 70: events rescheduled while firing still run, and the end
  // time is included.
  s.RunUntil(70);
  ASSERT_EQ(log.size(), 10u);
  EXPECT_EQ(log.back().first, 70);
}

TEST(MachineTime, ExactRationalConversions) {
  // 65,536 PIT clocks at 1,193,182 Hz, and the same tick count far from the origin.
  EXPECT_EQ(TicksToNanoseconds(65536, 1193182), 54925401);
  EXPECT_EQ(TicksToNanoseconds(65536LL * 1000000, 1193182), 54925401154224LL);
  // Either side of the product that no longer fits 64 bits (ticks x 1e9 above 2^63 - 1).
  EXPECT_EQ(TicksToNanoseconds(9223372036, 1193182), 7730063004638LL);
  EXPECT_EQ(TicksToNanoseconds(9223372037, 1193182), 7730063005476LL);
  EXPECT_EQ(NanosecondsToTicks(kNanosecondsPerSecond, 44100), 44100);
  // 12345 ticks are 279931972.79 ns, cut to 279931972; that is just under 12345 ticks, so it is
  // cut to 12344.
  EXPECT_EQ(NanosecondsToTicks(TicksToNanoseconds(12345, 44100), 44100), 12344);
}

}  // namespace
}  // namespace platform
