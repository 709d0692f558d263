// The live front-ends (the terminal, the window), the desktop's media controls and the audio
// device live in a shared module
// of their own, so that batch runs (--render, --headless) never load ncurses, SDL and the
// libraries under them. A live run loads it first: from beside the executable (the build tree)
// or from the library folder it is installed to, found from the executable's own place.
#pragma once

#include <memory>
#include <ostream>

#include "host/controls/player_controls.h"
#include "host/core/live_audio_sink.h"
#include "host/core/live_frontend.h"

namespace host {

// What the module gives: the operations of terminal_frontend.h, window_frontend.h,
// sdl_audio_sink.h and mpris_remote.h.
struct LiveModule {
  std::unique_ptr<LiveFrontend> (*open_terminal)();
  std::unique_ptr<LiveFrontend> (*open_window)();
  std::unique_ptr<LiveAudioSink> (*open_audio)(std::ostream& diagnostics);
  std::unique_ptr<PlayerRemote> (*open_media_controls)();
};

// The module's entry point, the one symbol it exports.
inline constexpr char kLiveModuleEntry[] = "zunda_live_module";
using LiveModuleEntry = const LiveModule* (*)();

// Loads the module on first use. Throws std::runtime_error, saying where it looked and why it
// failed, when it cannot be loaded.
const LiveModule& LoadLiveModule();

}  // namespace host
