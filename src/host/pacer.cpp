#include "host/pacer.h"

#include <thread>

namespace host {

Pacer::Pacer(platform::Machine& machine, std::function<void()> poll, std::function<void()> present)
    : machine_(machine), poll_(std::move(poll)), present_(std::move(present)) {}

Pacer::~Pacer() {
  machine_.scheduler().Cancel(this);
}

void Pacer::Start() {
  wall_origin_ = Clock::now();
  machine_origin_ = machine_.now();
  next_frame_ = wall_origin_;
  machine_.scheduler().Schedule(this, machine_.now() + kPeriod);
}

void Pacer::Fire(platform::Nanoseconds due) {
  machine_.scheduler().Schedule(this, due + kPeriod);
  poll_();
  const Clock::time_point now = Clock::now();
  if (now >= next_frame_) {
    present_();
    next_frame_ = now + kFrameInterval;
  }
  const Clock::time_point target = wall_origin_ + std::chrono::nanoseconds(due - machine_origin_);
  if (Clock::now() - target > kMaxLag) {
    wall_origin_ = Clock::now();
    machine_origin_ = due;
  } else {
    std::this_thread::sleep_until(target);
  }
}

}  // namespace host
