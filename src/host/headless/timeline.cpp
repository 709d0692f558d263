/*
 * One event serves the whole list: it is scheduled for the next entry and moves on each time it
 * fires.
 */
#include "host/headless/timeline.h"

#include <algorithm>

namespace host {

Timeline::~Timeline() {
  scheduler_.Cancel(this);
}

void Timeline::Add(platform::Nanoseconds when, std::function<void()> action, std::string label) {
  entries_.push_back(Entry{when, std::move(action), std::move(label)});
}

void Timeline::Start() {
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.when < b.when; });
  next_ = 0;
  // A time already past is raised to the present, so its action still runs.
  if (!entries_.empty()) scheduler_.Schedule(this, std::max(entries_[0].when, scheduler_.Now()));
}

std::vector<std::string> Timeline::Unreached() const {
  std::vector<std::string> labels;
  for (size_t i = next_; i < entries_.size(); ++i) {
    if (!entries_[i].label.empty()) labels.push_back(entries_[i].label);
  }
  return labels;
}

// With entries at 1, 1 and 3, firing at 1 runs two, leaves next_ at 2 and schedules 3.
void Timeline::Fire(platform::Nanoseconds due) {
  while (next_ < entries_.size() && entries_[next_].when <= due) entries_[next_++].action();
  if (next_ < entries_.size()) scheduler_.Schedule(this, entries_[next_].when);
}

}  // namespace host
