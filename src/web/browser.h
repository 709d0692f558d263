// The page's side of the web host: the JavaScript functions (page/page.js) that the host calls,
// and handing control back to the browser's event loop, which Asyncify makes possible from
// inside the blocking program.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace web {

// Gives the browser its event loop for `duration` or more (at least 10 ms; a duration of
// zero or less only yields when the program has been busy); the program continues where it
// was when it returns.
void Sleep(std::chrono::nanoseconds duration);
// Gives the browser its event loop when the program has kept it for more than a frame, so that
// the page stays responsive while the machine runs ahead of real time.
void YieldWhenBusy();

// The next key the page took, as KeyboardEvent.key and the Ctrl key; false when none waits.
bool TakeKey(std::string& key, bool& ctrl);
// Shows a frame of RGBA bytes, row by row from the top.
void DrawFrame(const uint8_t* rgba, int width, int height);
// False while the page is in a background tab or a minimised window.
bool PageVisible();
// The text mirror of the screen, and the one-line message under it.
void ShowScreenText(const std::string& text);
void ShowMessage(const std::string& text);
// The program's standard output.
void WriteStdout(const char* bytes, size_t size);

// The audio output: its rate, frames handed to it (interleaved stereo floats), and the frames
// handed to it that it has not played yet.
double AudioRateHz();
void WriteAudio(const float* interleaved_stereo, size_t frames);
double AudioQueuedFrames();

}  // namespace web
