/*
 * Connects the C++ program to the page's ZundaPage object. The EM_JS bodies run as JavaScript and
 * receive strings and buffers as addresses in WebAssembly memory; the functions in web wrap them
 * in C++ types. Sleep and YieldWhenBusy share g_last_yield, the time the browser last handed
 * control back, which decides when a busy program must yield.
 */
#include "web/browser.h"

#include <emscripten.h>

#include <algorithm>

// clang-format off
EM_JS(int, zunda_take_key, (char* buffer, int size), {
  const key = ZundaPage.takeKey();
  if (key === undefined) return -1;
  stringToUTF8(key.key, buffer, size);
  return key.ctrl ? 1 : 0;
});
// subarray is a view of the program's memory, not a copy: later writes to the buffer show through
// it.
EM_JS(void, zunda_draw_frame, (const uint8_t* rgba, int width, int height), {
  ZundaPage.drawFrame(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(int, zunda_page_visible, (), {
  return document.visibilityState === 'visible';
});
EM_JS(void, zunda_show_screen_text, (const char* text), {
  ZundaPage.showScreenText(UTF8ToString(text));
});
EM_JS(void, zunda_show_message, (const char* text), {
  ZundaPage.showMessage(UTF8ToString(text));
});
// slice copies, so the page may keep the bytes after the caller's buffer is gone.
EM_JS(void, zunda_write_stdout, (const char* bytes, size_t size), {
  ZundaPage.writeStdout(HEAPU8.slice(bytes, bytes + size));
});
EM_JS(double, zunda_audio_rate, (), {
  return ZundaPage.audio.rateHz;
});
// HEAPF32 is indexed in floats, hence the byte address divided by 4: address 4096 is index 1024,
// and 882 stereo frames end at index 2788.
EM_JS(void, zunda_write_audio, (const float* samples, size_t frames), {
  ZundaPage.audio.write(HEAPF32.subarray(samples >> 2, (samples >> 2) + frames * 2));
});
EM_JS(double, zunda_audio_queued_frames, (), {
  return ZundaPage.audio.queuedFrames();
});
// clang-format on

namespace web {

namespace {

using Clock = std::chrono::steady_clock;

// Every wake of the page costs (the timer task, Asyncify's rewinding of the program's stack),
// and page timers fire 4 ms late at best: a wait lasts at least kShortestSleep, so that the
// program runs in slices of that much machine time; the pacer lets it catch up after.
constexpr auto kShortestSleep = std::chrono::milliseconds(20);
constexpr Clock::duration kLongestBusy = std::chrono::milliseconds(20);
Clock::time_point g_last_yield = Clock::now();

void GiveEventLoop(std::chrono::milliseconds duration) {
  emscripten_sleep(static_cast<unsigned>(duration.count()));
  // Read after the sleep, so that the browser's own time does not count as the program being busy.
  g_last_yield = Clock::now();
}

}  // namespace

void Sleep(std::chrono::nanoseconds duration) {
  if (duration <= std::chrono::nanoseconds(0)) {
    YieldWhenBusy();
    return;
  }
  // Rounded up first, then raised to the minimum: 3.2 ms becomes 4 and then 20, while 25.1 ms
  // becomes 26.
  GiveEventLoop(std::max(std::chrono::ceil<std::chrono::milliseconds>(duration), kShortestSleep));
}

void YieldWhenBusy() {
  if (Clock::now() - g_last_yield > kLongestBusy) GiveEventLoop(std::chrono::milliseconds(0));
}

bool TakeKey(std::string& key, bool& ctrl) {
  char buffer[32];
  // -1 means no key, and key and ctrl then stay untouched; 0 is a key without Ctrl, 1 a key with
  // it.
  const int taken = zunda_take_key(buffer, sizeof buffer);
  if (taken < 0) return false;
  key = buffer;
  ctrl = taken != 0;
  return true;
}

void DrawFrame(const uint8_t* rgba, int width, int height) {
  zunda_draw_frame(rgba, width, height);
}

bool PageVisible() {
  return zunda_page_visible() != 0;
}

void ShowScreenText(const std::string& text) {
  zunda_show_screen_text(text.c_str());
}

void ShowMessage(const std::string& text) {
  zunda_show_message(text.c_str());
}

void WriteStdout(const char* bytes, size_t size) {
  zunda_write_stdout(bytes, size);
}

double AudioRateHz() {
  return zunda_audio_rate();
}

void WriteAudio(const float* interleaved_stereo, size_t frames) {
  zunda_write_audio(interleaved_stereo, frames);
}

double AudioQueuedFrames() {
  return zunda_audio_queued_frames();
}

}  // namespace web
