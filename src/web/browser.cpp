/*
 * Connects the C++ program to the ZundaPage object in JavaScript. The functions of namespace web
 * convert their arguments to plain numbers and pointers and call the zunda_ functions, which read
 * strings and arrays out of the WebAssembly heap. Commands come in through TakeCommand; frames,
 * texts, status and audio go out. Only zunda_wait suspends the program, and Sleep and
 * YieldWhenBusy both reach it through GiveEventLoop, which records when the event loop last had
 * its turn.
 */
#include "web/browser.h"

#include <emscripten.h>

#include <algorithm>

// clang-format off
EM_ASYNC_JS(void, zunda_wait, (double ms), {
  await ZundaPage.wait(ms);
});
// Returns the command's kind, or -1 when none is waiting, and then leaves the three outputs
// untouched. stringToUTF8 writes at most size bytes with the terminator, so longer text is cut.
// The pointers are byte addresses: the shifts by 2 and 3 turn them into indexes of the 4-byte and
// 8-byte heap views.
EM_JS(int, zunda_take_command, (char* buffer, int size, int* flag, double* number), {
  const command = ZundaPage.takeCommand();
  if (command === undefined) return -1;
  stringToUTF8(command.text || "", buffer, size);
  HEAP32[flag >> 2] = command.flag ? 1 : 0;
  HEAPF64[number >> 3] = command.number || 0;
  return command.kind;
});
EM_JS(void, zunda_draw_frame, (const uint8_t* rgba, int width, int height, int first_row,
                               int rows, double audio_frame), {
  ZundaPage.drawFrame(rgba, width, height, first_row, rows, audio_frame);
});
EM_JS(int, zunda_page_visible, (), {
  return ZundaPage.visible;
});
EM_JS(void, zunda_show_screen_text, (const char* text), {
  ZundaPage.post({screenText: UTF8ToString(text)});
});
EM_JS(void, zunda_show_message, (const char* text), {
  ZundaPage.post({message: UTF8ToString(text)});
});
EM_JS(void, zunda_announce, (const char* text), {
  ZundaPage.post({announce: UTF8ToString(text)});
});
// Splitting an empty string would give a list of one empty name, so it is turned into an empty
// list here.
EM_JS(void, zunda_show_play_list, (const char* songs, int loaded), {
  const text = UTF8ToString(songs);
  ZundaPage.post({playList: text === "" ? [] : text.split("\n"), loaded});
});
EM_JS(void, zunda_show_loaded_song, (const char* path), {
  ZundaPage.post({loadedSong: UTF8ToString(path)});
});
EM_JS(void, zunda_show_player_status, (int playback, double position_ms, double length_ms,
                                       int muted, int song, int songs, int can_previous), {
  ZundaPage.post({status: {playback, positionMs: position_ms, lengthMs: length_ms, muted,
                           song, songs, canPrevious: can_previous !== 0}});
});
EM_JS(void, zunda_show_status_line, (const char* line), {
  ZundaPage.post({statusLine: UTF8ToString(line)});
});
EM_JS(void, zunda_show_powered_off, (int exit_code), {
  ZundaPage.switchOff();
  ZundaPage.post({poweredOff: exit_code});
});
// slice copies the bytes out of the heap, so the message does not depend on memory the caller may
// reuse.
EM_JS(void, zunda_write_stdout, (const char* bytes, size_t size), {
  ZundaPage.post({stdout: HEAPU8.slice(bytes, bytes + size)});
});
EM_JS(double, zunda_known_song_length, (const char* path, int anticlick), {
  const length = ZundaPage.songLength(UTF8ToString(path), anticlick !== 0);
  return length === undefined ? -1 : length;
});
EM_JS(double, zunda_audio_rate, (), {
  return ZundaPage.audio.rateHz;
});
// A frame is two floats, left and right: 100 frames are 200 elements of HEAPF32. slice makes a
// copy, so the caller keeps its buffer.
EM_JS(void, zunda_write_audio, (const float* samples, size_t frames), {
  ZundaPage.audio.write(HEAPF32.slice(samples >> 2, (samples >> 2) + frames * 2));
});
EM_JS(double, zunda_audio_queued_frames, (), {
  return ZundaPage.audio.queuedFrames();
});
// clang-format on

namespace web {

namespace {

using Clock = std::chrono::steady_clock;

// Every wake of the worker costs (Asyncify's rewinding of the program's stack, the messages to
// and from the output), so a wait lasts at least kShortestSleep, a frame period of the screen
// (ScreenSampler::kPeriod): the program runs in slices of that much machine time, and the pacer
// lets it catch up after. A wait also ends when the next frame is due, so that while the screen
// changes, the frame and the next slice share one wake. A command ends a wait at once.
constexpr auto kShortestSleep = std::chrono::milliseconds(100);
// The longest the program runs without a yield before YieldWhenBusy lets the event loop have a
// turn.
constexpr Clock::duration kLongestBusy = std::chrono::milliseconds(20);
Clock::time_point g_last_yield = Clock::now();

void GiveEventLoop(std::chrono::milliseconds duration) {
  zunda_wait(static_cast<double>(duration.count()));
  // Taken after the wait, so that the time spent waiting does not count as busy time.
  g_last_yield = Clock::now();
}

}  // namespace

// Rounds up to whole milliseconds and then up to kShortestSleep: 30 ms becomes 100 ms, 100.2 ms
// becomes 101 ms. A duration of zero or less does not wait, but still yields if the program has
// been busy too long.
void Sleep(std::chrono::nanoseconds duration) {
  if (duration <= std::chrono::nanoseconds(0)) {
    YieldWhenBusy();
    return;
  }
  GiveEventLoop(std::max(std::chrono::ceil<std::chrono::milliseconds>(duration), kShortestSleep));
}

void YieldWhenBusy() {
  if (Clock::now() - g_last_yield > kLongestBusy) GiveEventLoop(std::chrono::milliseconds(0));
}

// False when no command is waiting or its kind lies outside 0..kMute; command is then unchanged.
// The text holds at most 1023 bytes, the buffer less its terminator.
bool TakeCommand(PageCommand& command) {
  char buffer[1024];
  int flag = 0;
  double number = 0;
  const int kind = zunda_take_command(buffer, sizeof buffer, &flag, &number);
  if (kind < 0 || kind > static_cast<int>(PageCommand::Kind::kMute)) return false;
  command.kind = static_cast<PageCommand::Kind>(kind);
  command.text = buffer;
  command.flag = flag != 0;
  command.number = number;
  return true;
}

void DrawFrame(const uint8_t* rgba, int width, int height, int first_row, int rows,
               int64_t audio_frame) {
  // The frame number crosses as a double, which holds whole numbers exactly up to 2^53.
  zunda_draw_frame(rgba, width, height, first_row, rows, static_cast<double>(audio_frame));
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

void Announce(const std::string& text) {
  zunda_announce(text.c_str());
}

// The names cross as one string with a newline between them, which zunda_show_play_list splits
// again: "a" and "b" go over as "a\nb".
void ShowPlayList(const std::vector<std::string>& songs, int loaded) {
  std::string joined;
  for (const std::string& song : songs) {
    if (!joined.empty()) joined += '\n';
    joined += song;
  }
  zunda_show_play_list(joined.c_str(), loaded);
}

void ShowLoadedSong(const std::string& path) {
  zunda_show_loaded_song(path.c_str());
}

void ShowPlayerStatus(const host::PlayerStatus& status) {
  constexpr double kNanosecondsPerMillisecond = 1e6;
  zunda_show_player_status(
      static_cast<int>(status.playback),
      static_cast<double>(status.position) / kNanosecondsPerMillisecond,
      status.length ? static_cast<double>(*status.length) / kNanosecondsPerMillisecond : -1,
      status.muted, status.place ? static_cast<int>(status.place->song) : -1,
      status.place ? static_cast<int>(status.place->songs) : 0, status.can_go_previous ? 1 : 0);
}

void ShowStatusLine(const std::string& line) {
  zunda_show_status_line(line.c_str());
}

void ShowPoweredOff(int exit_code) {
  zunda_show_powered_off(exit_code);
}

void WriteStdout(const char* bytes, size_t size) {
  zunda_write_stdout(bytes, size);
}

std::optional<platform::Nanoseconds> KnownSongLength(const std::filesystem::path& song,
                                                     bool anticlick) {
  // A negative result means that the page knows no length for this song and anticlick setting.
  // Otherwise milliseconds become nanoseconds: 2.5 gives 2,500,000.
  const double ms = zunda_known_song_length(song.c_str(), anticlick ? 1 : 0);
  if (ms < 0) return std::nullopt;
  return static_cast<platform::Nanoseconds>(ms * 1e6);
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
