// Host actions at given machine times (scripted keys, snapshots), run by one scheduler event in
// time order; actions of equal time run in the order they were added.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scheduler.h"

namespace host {

class Timeline : public platform::Event {
 public:
  explicit Timeline(platform::Scheduler& scheduler) : scheduler_(scheduler) {}
  ~Timeline() override;
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

  // `label` names the action in Unreached() (empty: not reported).
  void Add(platform::Nanoseconds when, std::function<void()> action, std::string label = {});
  // Schedules the first action; call once, after the last Add.
  void Start();
  // Labels of the actions whose time was not reached.
  std::vector<std::string> Unreached() const;

  void Fire(platform::Nanoseconds due) override;

 private:
  struct Entry {
    platform::Nanoseconds when;
    std::function<void()> action;
    std::string label;
  };
  platform::Scheduler& scheduler_;
  std::vector<Entry> entries_;
  size_t next_ = 0;
};

}  // namespace host
