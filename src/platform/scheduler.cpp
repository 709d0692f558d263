#include "platform/scheduler.h"

#include <algorithm>

namespace platform {

namespace {
// Later entries sort first so that the earliest is at the back of the vector.
bool Later(const auto& a, const auto& b) {
  return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
}
}  // namespace

void Scheduler::Schedule(Event* event, Nanoseconds when) {
  Cancel(event);
  const Entry entry{std::max(when, now_), next_sequence_++, event};
  queue_.insert(std::upper_bound(queue_.begin(), queue_.end(), entry, Later<Entry, Entry>), entry);
  UpdateNextDue();
}

void Scheduler::Cancel(Event* event) {
  std::erase_if(queue_, [event](const Entry& e) { return e.event == event; });
  UpdateNextDue();
}

void Scheduler::FireDue(Nanoseconds until) {
  while (!queue_.empty() && queue_.back().due <= until) {
    const Entry entry = queue_.back();
    queue_.pop_back();
    UpdateNextDue();
    now_ = std::max(now_, entry.due);
    entry.event->Fire(entry.due);
  }
}

}  // namespace platform
