#include "host/core/pacer.h"

#include <thread>

namespace host {

Pacer::Pacer(platform::Machine& machine, Hooks hooks)
    : machine_(machine), hooks_(std::move(hooks)) {}

Pacer::~Pacer() {
  machine_.scheduler().Cancel(this);
}

void Pacer::Start() {
  Rebase(machine_.now());
  next_frame_ = wall_origin_;
  machine_.scheduler().Schedule(this, machine_.now() + kPeriod);
}

void Pacer::Rebase(platform::Nanoseconds machine_time) {
  wall_origin_ = Clock::now();
  machine_origin_ = machine_time;
}

void Pacer::Sleep(Clock::duration time) {
  if (hooks_.sleep) {
    hooks_.sleep(time);
  } else {
    std::this_thread::sleep_for(time);
  }
}

void Pacer::Fire(platform::Nanoseconds due) {
  machine_.scheduler().Schedule(this, due + kPeriod);
  const bool typed = hooks_.poll();
  if (present_next_ || Clock::now() >= next_frame_) {
    hooks_.present();
    next_frame_ = Clock::now() + kFrameInterval;
  }
  const bool run_ahead = hooks_.may_run_ahead && hooks_.may_run_ahead();
  // What the keys or a load changed is shown in the next period, before any wait.
  present_next_ = typed || run_ahead;
  if (typed || run_ahead) {
    Rebase(due);
    return;
  }
  if (hooks_.audio_queued) {
    // A device that stops playing holds the machine for at most kMaxLag a period.
    const platform::Nanoseconds queued = hooks_.audio_queued();
    if (queued >= kAudioHigh) {
      Sleep(std::min<Clock::duration>(std::chrono::nanoseconds(queued - kAudioLow), kMaxLag));
    }
    Rebase(due);
    return;
  }
  const Clock::time_point target = wall_origin_ + std::chrono::nanoseconds(due - machine_origin_);
  const Clock::time_point now = Clock::now();
  if (now - target > kMaxLag) {
    Rebase(due);
  } else if (target - now >= kRunAhead) {
    Sleep(target - now);
  }
}

}  // namespace host
