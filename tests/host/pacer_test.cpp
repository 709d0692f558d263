#include "host/core/pacer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace host {
namespace {

using std::chrono::milliseconds;

// A paced machine with an audio device played by the waits themselves: each period the card
// adds 5 ms to the queue, each wait plays what it waited for (or nothing, for a stalled
// device). Nothing here sleeps.
struct PacedAudio {
  platform::Machine machine{platform::MachineConfig{}};
  platform::Nanoseconds queued = 0;
  bool device_plays = true;
  bool type_next = false;
  bool run_ahead = false;
  std::vector<Pacer::Clock::duration> waits;
  std::vector<int> presents_per_period;
  int presents = 0;

  Pacer::Hooks Hooks() {
    Pacer::Hooks hooks;
    hooks.poll = [this] {
      queued += Pacer::kPeriod;
      presents_per_period.push_back(presents);
      return std::exchange(type_next, false);
    };
    hooks.present = [this] { ++presents; };
    hooks.audio_queued = [this] { return queued; };
    hooks.may_run_ahead = [this] { return run_ahead; };
    hooks.sleep = [this](Pacer::Clock::duration time) {
      waits.push_back(time);
      if (device_plays) queued -= std::chrono::nanoseconds(time).count();
    };
    return hooks;
  }
};

TEST(PacerTest, WaitsOnlyWhenTheQueueIsFullUntilItIsPlayedDownToTheLowMark) {
  PacedAudio paced;
  Pacer pacer(paced.machine, paced.Hooks());
  pacer.Start();
  paced.machine.scheduler().RunUntil(Pacer::kPeriod * 40);
  // Filled to 45 ms in nine periods, then five periods between waits of 25 ms each.
  ASSERT_EQ(paced.waits.size(), 7u);
  for (const auto wait : paced.waits) EXPECT_EQ(wait, milliseconds(25));
}

TEST(PacerTest, APeriodWithKeysDoesNotWaitAndTheNextOnePresents) {
  PacedAudio paced;
  Pacer pacer(paced.machine, paced.Hooks());
  pacer.Start();
  paced.machine.scheduler().RunUntil(Pacer::kPeriod * 8);
  paced.type_next = true;  // the ninth period, which would wait
  paced.machine.scheduler().RunUntil(Pacer::kPeriod * 10);
  ASSERT_EQ(paced.waits.size(), 1u);  // in the tenth
  EXPECT_EQ(paced.waits[0], milliseconds(30));
  // The tenth period presented before its wait, whatever the wall clock said.
  EXPECT_GT(paced.presents, paced.presents_per_period[9]);
}

TEST(PacerTest, RunningAheadNeverWaitsAndAStalledDeviceHoldsAPeriodAtMostMaxLag) {
  PacedAudio paced;
  paced.run_ahead = true;
  Pacer pacer(paced.machine, paced.Hooks());
  pacer.Start();
  paced.machine.scheduler().RunUntil(Pacer::kPeriod * 100);
  EXPECT_TRUE(paced.waits.empty());

  paced.run_ahead = false;
  paced.device_plays = false;
  paced.machine.scheduler().RunUntil(Pacer::kPeriod * 103);
  ASSERT_EQ(paced.waits.size(), 3u);
  for (const auto wait : paced.waits) EXPECT_EQ(wait, Pacer::kMaxLag);
}

}  // namespace
}  // namespace host
