/*
 * Draws the bar by erasing and rewriting one terminal line, with shown_ telling whether there is a
 * line to erase and next_ the earliest time for another.
 */
#include "host/render/render_progress.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace host {

namespace {

constexpr int kBarCells = 40;
constexpr char kErasedLine[] = "\r\x1b[K";

}  // namespace

void RenderProgress::Show(double fraction, const std::string& detail) {
  if (!terminal_ || Clock::now() < next_) return;
  next_ = Clock::now() + kInterval;
  std::string line = kErasedLine;
  line += "zunda: rendering ";
  if (fraction >= 0) {
    const double shown = std::clamp(fraction, 0.0, 1.0);
    // Truncated, so that the bar fills up at 1 and not before: 0.995 gives 39 of 40 cells and 99%.
    const int full = static_cast<int>(shown * kBarCells);
    line += '[' + std::string(full, '#') + std::string(kBarCells - full, '.') + "] ";
    line += std::to_string(static_cast<int>(shown * 100)) + "% ";
  }
  line += detail;
  out_ << line << std::flush;
  shown_ = true;
}

void RenderProgress::Print(const std::string& line) {
  Clear();
  out_ << line << std::flush;
  // Lets the next Show redraw at once instead of waiting out the interval.
  next_ = Clock::now();
}

void RenderProgress::Clear() {
  if (!shown_) return;
  out_ << kErasedLine << std::flush;
  shown_ = false;
}

std::string FormatPlayingTime(platform::Nanoseconds time) {
  // Part milliseconds are dropped; 61234 ms reads 1:01.234.
  const long long ms = static_cast<long long>(time / 1'000'000);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", ms / 60'000, ms / 1000 % 60, ms % 1000);
  return text;
}

}  // namespace host
