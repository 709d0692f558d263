// The progress of a render on standard error: a bar redrawn in place, only when that is a
// terminal, at most ten times a second of wall time; lines printed meanwhile go above it.
#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "platform/machine_time.h"

namespace host {

class RenderProgress {
 public:
  RenderProgress(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}
  ~RenderProgress() { Clear(); }
  RenderProgress(const RenderProgress&) = delete;
  RenderProgress& operator=(const RenderProgress&) = delete;

  // fraction: 0..1 of the render (negative: not known); detail follows the bar.
  void Show(double fraction, const std::string& detail);
  // Writes a whole line (its end included) above the bar, which the next Show draws again.
  void Print(const std::string& line);
  // Removes the bar.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kInterval = std::chrono::milliseconds(100);

  std::ostream& out_;
  bool terminal_;
  bool shown_ = false;
  Clock::time_point next_ = Clock::now();
};

// "m:ss.mmm".
std::string FormatPlayingTime(platform::Nanoseconds time);

}  // namespace host
