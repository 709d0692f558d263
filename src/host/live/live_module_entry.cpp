// The live module's entry point (see live_module.h).
#include "host/live/sdl_audio_sink.h"
#include "host/mpris/mpris_remote.h"
#include "host/process/live_module.h"
#include "host/terminal/terminal_frontend.h"
#include "host/window/window_frontend.h"

// C linkage and default visibility keep the plain name findable by dlsym. The table is static, so
// the returned pointer stays valid while the module is loaded.
extern "C" __attribute__((visibility("default"))) const host::LiveModule* zunda_live_module() {
  static constexpr host::LiveModule kModule{host::OpenTerminalFrontend, host::OpenWindowFrontend,
                                            host::SdlAudioSink::Open, host::OpenMprisRemote};
  return &kModule;
}
