// Machine time written as decimal seconds, the unit of every time on the host command line, in
// key scripts and in the event log. Parsing is exact (no floating point): digits past the
// nanosecond are dropped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/machine_time.h"

namespace host {

// "12", "0.5", "3.000250": whole seconds, optionally a point and fraction digits. Nothing else
// (no sign, no exponent, no spaces); at most kMaxSeconds.
std::optional<platform::Nanoseconds> ParseSeconds(std::string_view text);

// A time into a song: seconds as ParseSeconds reads them, or minutes and seconds, "1:05.250"
// (two digits of seconds below 60, then an optional fraction).
std::optional<platform::Nanoseconds> ParsePlayingTime(std::string_view text);

// Seconds with six decimals, the fraction rounded down: 1'500'000'999 -> "1.500000".
std::string FormatSeconds(platform::Nanoseconds time);

inline constexpr platform::Nanoseconds kMaxSeconds = 1'000'000'000;  // about 31 years

}  // namespace host
