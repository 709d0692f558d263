// The web page's host (the page itself is in page/), built with emscripten around the same PC,
// card and program as the native host. The page as a live front-end: keys and commands from the
// page, the VGA drawn into the canvas as the window draws it (text modes with the VGA font and
// blink, mode 13h through the colour registers), the text page mirrored as text and what changes
// on it told to a screen reader, standard output under the screen.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "host/core/display_frame.h"
#include "host/core/live_frontend.h"
#include "web/browser.h"
#include "web/screen_announcer.h"
#include "web/web_audio_sink.h"

namespace web {

// Frames are drawn only when what the VGA shows has changed since the last one, and only the
// rows that changed; not while the page is hidden. While the song plays, the screen is sampled
// at machine times (Sample), and each frame is shown when the audio output plays that moment:
// the screen keeps time with the sound, however far the machine runs ahead of it. For a while
// after a key or a command every change is drawn at once (Present), so that the program's
// answer shows without waiting for the sound. The text mirror follows (web_frontend.cpp).
class WebFrontend : public host::LiveFrontend {
 public:
  // Commands other than keys go to `on_command`; `audio` tells which moment of the sound a
  // frame belongs to; `on_present` is called at each present, with the status line.
  WebFrontend(std::function<void(const PageCommand&)> on_command, const WebAudioSink& audio,
              std::function<void()> on_present)
      : on_command_(std::move(on_command)), audio_(audio), on_present_(std::move(on_present)) {}

  bool PollInput(platform::Keyboard& keyboard) override;
  void Present(const platform::Machine& machine, bool blink_visible) override;
  // Every ScreenSampler::kPeriod of machine time.
  void Sample(const platform::Machine& machine);
  // While a machine replays to a seek's time, its screen is not shown.
  void SetReplaying(bool replaying) { replaying_ = replaying; }
  // Under the screen.
  void ShowStatus(const host::StatusText& text) override;
  void WriteStdout(std::string_view bytes) override;
  // In the message line under the screen.
  void ShowNotice(std::string_view line) override;

 private:
  // at_once: drawn now, else when the output plays what the card has made so far.
  void Show(const platform::Machine& machine, bool blink_visible, bool at_once);
  // shown: what the VGA shows now (host::DisplayInputs), shown_ what it showed at the last frame.
  void Draw(const platform::Machine& machine, bool blink_visible, const std::vector<uint8_t>& shown,
            bool at_once);
  void Mirror(const platform::Machine& machine);
  bool Answering() const;

  std::function<void(const PageCommand&)> on_command_;
  const WebAudioSink& audio_;
  std::function<void()> on_present_;
  std::vector<uint8_t> shown_;  // the display inputs of the last frame
  std::chrono::steady_clock::time_point key_at_;
  std::chrono::steady_clock::time_point mirrored_at_;
  // The frames drawn last, which wait here until the page shows them: the page shows a frame
  // within the audio it has queued (at most a quarter of a second) and shows all those before
  // an answer at once, long before kFramesKept more come.
  static constexpr size_t kFramesKept = 16;
  std::array<host::Frame, kFramesKept> frames_;
  size_t next_frame_ = 0;
  std::vector<uint8_t> mirrored_;  // the text page the mirror shows
  bool mirror_graphics_ = false;
  bool replaying_ = false;
  bool status_shown_ = false;  // since the last Present: the mirror follows in this one
  ScreenAnnouncer announcer_;
};

}  // namespace web
