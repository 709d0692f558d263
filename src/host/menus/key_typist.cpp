/*
 * Types a queue of keys by polling on the machine's scheduler. Fire first has Update work through
 * the logged DOS calls, then pushes the next key if the program is waiting, and schedules itself
 * again until Update sees the wait after the last key and reports it through the callback.
 */
#include "host/menus/key_typist.h"

#include "platform/service_functions.h"

namespace host {

using ServiceCall = platform::Machine::ServiceCall;
using platform::dos_function::kConsoleInput;

KeyTypist::KeyTypist(platform::Machine& machine, std::vector<platform::KeyCode> keys,
                     WaitingAgain waiting_after_last, LastKey last_key)
    : machine_(machine),
      keys_(std::move(keys)),
      waiting_after_last_(std::move(waiting_after_last)),
      last_key_(last_key),
      key_times_(keys_.size(), 0),
      services_(machine) {}

KeyTypist::~KeyTypist() {
  machine_.scheduler().Cancel(this);
}

void KeyTypist::Start(bool program_waits) {
  if (program_waits) {
    last_dos_function_ = kConsoleInput;
    console_reads_ = reads_needed_;
  }
  machine_.scheduler().Schedule(this, machine_.now() + kPollPeriod);
}

void KeyTypist::Update() {
  if (done_) return;
  for (const ServiceCall& call : services_.calls()) {
    if (call.interrupt != ServiceCall::kDos) continue;
    const uint8_t function = call.function();
    last_dos_function_ = function;
    if (function != kConsoleInput) {
      if (typed_all()) worked_after_last_ = true;
      continue;
    }
    ++console_reads_;
    const bool taken = last_key_ == LastKey::kMayMakeNone && console_reads_ >= reads_needed_;
    if (typed_all() && (worked_after_last_ || taken)) {
      done_ = true;
      // Copied out because clearing the log below destroys call; for the same reason the loop must
      // return and not go on.
      const platform::Nanoseconds waiting_since = call.time;
      services_.Stop();
      services_.calls().clear();
      machine_.scheduler().Cancel(this);
      waiting_after_last_(waiting_since);
      return;
    }
  }
  services_.calls().clear();
}

void KeyTypist::Fire(platform::Nanoseconds due) {
  // Older calls are counted before a key is pushed, so none of them passes for work on the new
  // key.
  Update();
  if (done_) return;
  if (!typed_all() && last_dos_function_ == kConsoleInput && console_reads_ >= reads_needed_ &&
      machine_.keyboard().empty()) {
    // A key whose set time is still ahead wakes the typist at that time, not at the next poll.
    if (due < key_times_[next_]) {
      machine_.scheduler().Schedule(this, key_times_[next_]);
      return;
    }
    const platform::KeyCode key = keys_[next_++];
    machine_.keyboard().Push(key);
    console_reads_ = 0;
    reads_needed_ = key.ascii == 0 ? 2 : 1;
  }
  machine_.scheduler().Schedule(this, due + kPollPeriod);
}

}  // namespace host
