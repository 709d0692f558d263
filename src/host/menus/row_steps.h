// The program's row steps as a host follows them: the records of the machine's debug channel
// that report one (playback/row_trace.h).
#pragma once

#include <functional>
#include <span>
#include <utility>

#include "platform/machine.h"
#include "playback/row_trace.h"

namespace host {

using RowStepListener = std::function<void(platform::Nanoseconds, const RowStep&)>;

inline platform::Subscription ListenToRowSteps(platform::Machine& machine,
                                               RowStepListener listener) {
  return machine.ListenToDebugRecords(
      [listener = std::move(listener)](platform::Nanoseconds time,
                                       std::span<const uint8_t> record) {
        if (const std::optional<RowStep> step = RowStepFromRecord(record)) listener(time, *step);
      });
}

}  // namespace host
