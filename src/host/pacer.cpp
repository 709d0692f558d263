/*
 * Holds the machine to real time with an event that puts itself back on the scheduler whenever it
 * fires. Fire polls, presents when a frame is due, and then either does not wait, waits for the
 * audio queue or waits for the wall clock. The first two renew the origins, so the wall clock can
 * take over without a jump.
 */
#include "host/pacer.h"

#include <thread>

namespace host {

Pacer::Pacer(platform::Machine& machine, Hooks hooks)
    : machine_(machine), hooks_(std::move(hooks)) {}

Pacer::~Pacer() {
  // The scheduler holds a pointer to this event, which must not outlive it.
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

void Pacer::Fire(platform::Nanoseconds due) {
  // Counted from the due time and not from now, so the periods do not drift.
  machine_.scheduler().Schedule(this, due + kPeriod);
  hooks_.poll();
  if (Clock::now() >= next_frame_) {
    hooks_.present();
    next_frame_ = Clock::now() + kFrameInterval;
  }
  if (hooks_.may_run_ahead && hooks_.may_run_ahead()) {
    Rebase(due);
    return;
  }
  if (hooks_.audio_queued) {
    WaitForAudio();
    Rebase(due);
    return;
  }
  // With a machine origin of 1 s, an event due at 1.005 s is awaited until 5 ms after the wall
  // origin.
  const Clock::time_point target = wall_origin_ + std::chrono::nanoseconds(due - machine_origin_);
  if (Clock::now() - target > kMaxLag) {
    Rebase(due);
  } else {
    Sleep(target - Clock::now());
  }
}

// Sleeps while more than kAudioTarget is queued; a device that stops playing holds the machine
// for at most kMaxLag a period.
void Pacer::WaitForAudio() {
  const Clock::time_point give_up = Clock::now() + kMaxLag;
  for (platform::Nanoseconds queued; (queued = hooks_.audio_queued()) > kAudioTarget;) {
    if (Clock::now() >= give_up) return;
    // With 50 ms queued this sleeps 20 ms, then the loop asks the device again.
    Sleep(std::chrono::nanoseconds(queued - kAudioTarget));
  }
}

void Pacer::Sleep(Clock::duration duration) {
  if (hooks_.sleep) {
    hooks_.sleep(duration);
  } else {
    std::this_thread::sleep_for(duration);
  }
}

}  // namespace host
