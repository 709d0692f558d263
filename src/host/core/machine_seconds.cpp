/*
 * Converts between written times and whole nanoseconds, in integers throughout. ParsePlayingTime
 * splits minutes from seconds and leaves both halves to ParseSeconds, which accepts nothing but
 * digits and one point.
 */
#include "host/core/machine_seconds.h"

#include <cstdio>

namespace host {

using platform::Nanoseconds;

std::optional<Nanoseconds> ParseSeconds(std::string_view text) {
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  // Both ".5" and "5." are refused.
  if (whole.empty() || (point != std::string_view::npos && fraction.empty())) return std::nullopt;
  Nanoseconds seconds = 0;
  for (const char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    seconds = seconds * 10 + (c - '0');
    // Checked after each digit, so a long number is refused before it can overflow.
    if (seconds > kMaxSeconds) return std::nullopt;
  }
  Nanoseconds nanoseconds = 0;
  Nanoseconds place = platform::kNanosecondsPerSecond;
  for (const char c : fraction) {
    if (c < '0' || c > '9') return std::nullopt;
    // ".25" adds 2 * 100,000,000 and 5 * 10,000,000; from the tenth digit on, place is 0 and
    // digits add nothing.
    place /= 10;
    nanoseconds += (c - '0') * place;
  }
  return seconds * platform::kNanosecondsPerSecond + nanoseconds;
}

std::optional<Nanoseconds> ParsePlayingTime(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return ParseSeconds(text);
  const std::string_view minutes = text.substr(0, colon);
  const std::string_view seconds = text.substr(colon + 1);
  // Seconds need two digits below 60: "1:05.5" passes, "1:5" and "1:60" do not.
  if (minutes.empty() || minutes.find('.') != std::string_view::npos || seconds.size() < 2 ||
      seconds[0] < '0' || seconds[0] > '5' || (seconds.size() > 2 && seconds[2] != '.')) {
    return std::nullopt;
  }
  const auto whole_minutes = ParseSeconds(minutes);
  const auto rest = ParseSeconds(seconds);
  // The minutes were read as if seconds, so "1:23" becomes 1 s * 60 + 23 s = 83 s; the limit is
  // divided by 60 to test before multiplying.
  if (!whole_minutes || !rest ||
      *whole_minutes > kMaxSeconds * platform::kNanosecondsPerSecond / 60) {
    return std::nullopt;
  }
  return *whole_minutes * 60 + *rest;
}

std::string FormatSeconds(Nanoseconds time) {
  char text[32];
  // Digits below a microsecond are cut off, not rounded.
  std::snprintf(text, sizeof text, "%lld.%06lld",
                static_cast<long long>(time / platform::kNanosecondsPerSecond),
                static_cast<long long>(time % platform::kNanosecondsPerSecond / 1000));
  return text;
}

}  // namespace host
