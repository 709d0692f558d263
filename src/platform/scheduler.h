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
  // Due time of the earliest pending event, or kNever.
  Nanoseconds NextDue() const { return next_due_; }

  // Moves the clock to `until`, firing the events due at or before it. An event may schedule
  // further events; those due by `until` fire in the same call. An exception thrown by an event
  // leaves the clock at that event's time. Taken at every bus point: inline, one compare when
  // nothing is due.
  // Moves the clock to `until` (not before Now()) when no event falls due by then and returns
  // true; else does nothing and returns false.
  bool AdvanceIfQuiet(Nanoseconds until) {
    if (next_due_ <= until) return false;
    now_ = until;
    return true;
  }
  void RunUntil(Nanoseconds until) {
    if (next_due_ <= until) [[unlikely]] {
      FireDue(until);
    }
    if (until > now_) now_ = until;
  }

 private:
  void FireDue(Nanoseconds until);
  void UpdateNextDue() { next_due_ = queue_.empty() ? kNever : queue_.back().due; }

  struct Entry {
    Nanoseconds due;
    uint64_t sequence;
    Event* event;
  };
  Nanoseconds now_ = 0;
  Nanoseconds next_due_ = kNever;  // of the queue's back
  uint64_t next_sequence_ = 0;
  std::vector<Entry> queue_;  // kept sorted, earliest last
};

}  // namespace platform
