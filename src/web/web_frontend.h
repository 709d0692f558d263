// The web page's host (the page itself is in page/), built with emscripten around the same PC,
// card and program as the native host. The page as a live front-end: keys and commands from the
// page, the VGA drawn into the canvas as the window draws it (text modes with the VGA font and
// blink, mode 13h through the colour registers), the text page mirrored as text and what changes
// on it told to a screen reader, standard output under the screen.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "host/core/live_frontend.h"
#include "web/browser.h"
#include "web/screen_announcer.h"

namespace web {

class WebFrontend : public host::LiveFrontend {
 public:
  // Commands other than keys go to `on_command`.
  explicit WebFrontend(std::function<void(const PageCommand&)> on_command)
      : on_command_(std::move(on_command)) {}

  bool PollInput(platform::Keyboard& keyboard) override;
  // Draws only when what the VGA shows has changed since the last frame, and only the rows
  // that changed; at most 25 frames a second, but at once after a key or a command; not while
  // the page is hidden. The text mirror follows.
  void Present(const platform::Machine& machine, bool blink_visible) override;
  void WriteStdout(std::string_view bytes) override;
  // In the message line under the screen.
  void ShowNotice(std::string_view line) override;

 private:
  // shown: what the VGA shows now (host::DisplayInputs), shown_ what it showed at the last frame.
  void Draw(const platform::Machine& machine, bool blink_visible,
            const std::vector<uint8_t>& shown);
  void Mirror(const platform::Machine& machine);

  std::function<void(const PageCommand&)> on_command_;
  std::vector<uint8_t> shown_;  // the display inputs of the last frame
  std::chrono::steady_clock::time_point drawn_at_;
  std::chrono::steady_clock::time_point key_at_;
  std::chrono::steady_clock::time_point mirrored_at_;
  std::vector<uint32_t> rgba_;     // the rows drawn last
  std::vector<uint8_t> mirrored_;  // the text page the mirror shows
  bool mirror_graphics_ = false;
  ScreenAnnouncer announcer_;
};

}  // namespace web
