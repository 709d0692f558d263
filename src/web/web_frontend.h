// The web page's host (the page itself is in page/), built with emscripten around the same PC,
// card and program as the native host. The page as a live front-end: keys from the page's
// keyboard events, the VGA drawn into the canvas as the window draws it (text modes with the VGA
// font and blink, mode 13h through the colour registers), the text page mirrored as text,
// standard output under the screen.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "host/core/live_frontend.h"

namespace web {

class WebFrontend : public host::LiveFrontend {
 public:
  bool PollInput(platform::Keyboard& keyboard) override;
  // Draws only when what the VGA shows has changed since the last frame, at most 25 frames a
  // second, and not while the page is hidden.
  void Present(const platform::Machine& machine, bool blink_visible) override;
  void WriteStdout(std::string_view bytes) override;
  // In the message line under the screen.
  void ShowNotice(std::string_view line) override;

 private:
  std::vector<uint8_t> shown_;  // the display inputs of the last frame
  std::chrono::steady_clock::time_point drawn_at_;
  std::vector<uint32_t> rgba_;
  std::vector<uint8_t> mirrored_;  // the text page the mirror shows
  bool mirror_graphics_ = false;
};

// Waits, with the browser in control, until a key is pressed on the page.
void WaitForKey();

}  // namespace web
