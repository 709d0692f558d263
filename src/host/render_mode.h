// Batch rendering: the player on a headless PC whose drive C: is the song's folder, the song
// loaded by the keys a user would type (song_keys.h), and the card's output from the moment the
// player starts the song until it has played once through its order list (the first row step
// that does not move forward: the jump back to the loop order), or for a given time, written to
// a WAV or FLAC file. The file appears only when the render succeeds; the same inputs give the
// same bytes.
#pragma once

#include <functional>
#include <ostream>

#include "host/host_options.h"

namespace host {

// Renders options.render with program. Progress (a bar when progress_bar is set) and the final
// summary or the fault go to diagnostics. Returns 0, or kHostErrorStatus when the song does not
// render.
int RunRender(const HostOptions& options, const std::function<void()>& program,
              std::ostream& diagnostics, bool progress_bar);

}  // namespace host
