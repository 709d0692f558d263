// Machine time: one integer type, nanoseconds since power-on, and the exact conversion of a
// clock's tick count into it. Rounding is stated once, here: tick times are rounded down.
#pragma once

#include <cstdint>
#include <limits>

namespace platform {

using Nanoseconds = int64_t;

__extension__ typedef __int128 Wide;  // intermediate products of the conversions

inline constexpr Nanoseconds kNanosecondsPerSecond = 1'000'000'000;
inline constexpr Nanoseconds kNever = std::numeric_limits<Nanoseconds>::max();

// numerator / denominator (denominator above 0), truncated as integer division is: in 64 bits
// where the numerator fits them, as it does for the first days of machine time, which is many
// times faster than a 128-bit division.
constexpr Wide DivideWide(Wide numerator, Wide denominator) {
  if (numerator == static_cast<int64_t>(numerator) &&
      denominator == static_cast<int64_t>(denominator)) {
    return static_cast<int64_t>(numerator) / static_cast<int64_t>(denominator);
  }
  return numerator / denominator;
}

// Time of tick `ticks` of a clock running at rate_num / rate_den Hz, counted from its origin:
// floor(ticks * rate_den * 1e9 / rate_num). Exact for any tick count a run can reach.
constexpr Nanoseconds TicksToNanoseconds(int64_t ticks, int64_t rate_num, int64_t rate_den = 1) {
  const Wide scaled = static_cast<Wide>(ticks) * rate_den * kNanosecondsPerSecond;
  return static_cast<Nanoseconds>(DivideWide(scaled, rate_num));
}

// Number of whole ticks of such a clock that have occurred by `time` (the inverse, rounded down).
constexpr int64_t NanosecondsToTicks(Nanoseconds time, int64_t rate_num, int64_t rate_den = 1) {
  const Wide scaled = static_cast<Wide>(time) * rate_num;
  return static_cast<int64_t>(
      DivideWide(scaled, static_cast<Wide>(rate_den) * kNanosecondsPerSecond));
}

}  // namespace platform
