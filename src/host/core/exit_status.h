// The exit statuses the host gives besides the program's own exit code.
#pragma once

namespace host {

// A run refused by the host: bad options or files, outputs that could not be written.
inline constexpr int kHostErrorStatus = 1;

// The machine was powered off (--end) while the program ran.
inline constexpr int kPoweredOffStatus = 3;

}  // namespace host
