// The machine's single event scheduler. Devices own their events and schedule them at exact
// machine times; the clock only moves forward through RunUntil, which fires every due event at
// its own time, in time order (equal times in the order they were scheduled).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine_time.h"

namespace platform {

class Event {
 public:
  virtual ~Event() = default;
  // Called with the scheduler's clock standing at the event's due time.
  virtual void Fire(Nanoseconds due) = 0;
};

class Scheduler {
 public:
  Nanoseconds Now() const { return now_; }

  // Schedules `event` at `when` (not before Now()), replacing a pending schedule of it.
  void Schedule(Event* event, Nanoseconds when);
  void Cancel(Event* event);
  bool IsScheduled(const Event* event) const;
  // Due time of the earliest pending event, or kNever.
  Nanoseconds NextDue() const;

  // Moves the clock to `until`, firing the events due at or before it. An event may schedule
  // further events; those due by `until` fire in the same call. An exception thrown by an event
  // leaves the clock at that event's time.
  void RunUntil(Nanoseconds until);

 private:
  void FireDue(Nanoseconds until);

  struct Entry {
    Nanoseconds due;
    uint64_t sequence;
    Event* event;
  };
  Nanoseconds now_ = 0;
  uint64_t next_sequence_ = 0;
  std::vector<Entry> queue_;  // kept sorted, earliest last
};

}  // namespace platform
