// How long a song plays once through on the player: from the end of its load to the row step
// where it loops, found by loading it through the player's menus on a machine of its own,
// unheard and at full speed (a few milliseconds for a song of minutes). It may run in the middle
// of another machine's run: the program's data segment is put aside meanwhile.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "host/core/host_options.h"
#include "platform/machine_time.h"

namespace host {

// anticlick: REMOVE DERUVEZERO on while it plays (it slows the tempo). Empty when the song does
// not load or play, or plays on without a loop for over an hour.
std::optional<platform::Nanoseconds> OnceThroughLength(const PcOptions& options,
                                                       const std::filesystem::path& song,
                                                       bool anticlick,
                                                       const std::function<void()>& program);

}  // namespace host
