// The player in a web page: the program on its PC, paced like the live front-ends, with drive
// C: the page's in-memory folder /c (the demo song and backdrop, and what the user adds).
// When the program ends, a key starts it again.
#include <iostream>
#include <string>

#include "host/core/assembled_pc.h"
#include "host/core/paced_session.h"
#include "shell/program_main.h"
#include "web/browser.h"
#include "web/web_audio_sink.h"
#include "web/web_frontend.h"

int main() {
  host::PcOptions options;
  options.drive_c = "/c";
  const platform::MachineConfig config = host::MachineConfigFor(
      options, options.drive_c, host::CardUltrasnd(options.card_port), std::cerr);
  web::WebFrontend frontend;
  web::WebAudioSink audio;
  const host::PacedHost paced{frontend, &audio, {}, web::Sleep, {}, {}, {}};
  for (;;) {
    host::RunPaced(options, config, ProgramMain, paced);
    web::ShowMessage("The player has ended. Press a key to start it again.");
    web::WaitForKey();
    web::ShowMessage("");
  }
}
