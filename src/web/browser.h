// The page's side of the web host: the JavaScript of the player's worker (page/player-worker.js)
// that the host calls, and handing control back to the worker's event loop, which Asyncify makes
// possible from inside the blocking program.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/controls/player_controls.h"
#include "platform/machine_time.h"

namespace web {

// Gives the worker its event loop until the audio output has played `duration` more (at least
// 10 ms; a duration of zero or less only yields when the program has been busy), or a command
// comes from the page, or, with no audio playing, that much time has passed. The program
// continues where it was when it returns.
void Sleep(std::chrono::nanoseconds duration);
// Gives the worker its event loop when the program has kept it for more than a frame, so that
// commands reach it while the machine runs ahead of real time.
void YieldWhenBusy();

// What the page asks of the player.
struct PageCommand {
  enum class Kind {
    kKey,       // text: KeyboardEvent.key; flag: with Ctrl
    kAddSong,   // text: the song's path on drive C:; flag: play it unless a list song plays
    kPlay,      // text: the path of a song of the list
    kNext,      // the next song of the list
    kPrevious,  // the one before
    kForget,    // every song leaves the list
    kRestart,   // the PC is switched on again after it went off
    kPause,     // pause, or play on
    kSeek,      // number: to that many milliseconds into the song
    kMute,      // number: the channels left out of the mix (bit c - 1: channel c)
  };
  Kind kind = Kind::kKey;
  std::string text;
  bool flag = false;
  double number = 0;
};
// The next command, false when none waits.
bool TakeCommand(PageCommand& command);

// Shows rows [first_row, first_row + rows) of a frame of RGBA bytes (`rgba` points at the first
// of them) of a picture of width x height: when the audio output plays the frame numbered
// `audio_frame` of what it was given (negative: at once). Frames are shown in the order given.
void DrawFrame(const uint8_t* rgba, int width, int height, int first_row, int rows,
               int64_t audio_frame);
// False while the page is in a background tab or a minimised window.
bool PageVisible();
// The text mirror of the screen, and the one-line message under it.
void ShowScreenText(const std::string& text);
void ShowMessage(const std::string& text);
// Said to a screen reader, politely: what changed.
void Announce(const std::string& text);
// The play list: the songs' paths, and the one the player has loaded (-1: none of them).
void ShowPlayList(const std::vector<std::string>& songs, int loaded);
// The song the player has loaded last, a path on drive C:.
void ShowLoadedSong(const std::string& path);
// The PC went off with the program's exit code (negative: it was switched off).
void ShowPoweredOff(int exit_code);
// What plays (host::PlayerStatus), for the page's controls; and the status line as the other
// front-ends show it.
void ShowPlayerStatus(const host::PlayerStatus& status);
void ShowStatusLine(const std::string& line);
// The program's standard output.
void WriteStdout(const char* bytes, size_t size);

// How long a song plays once through with REMOVE DERUVEZERO on (anticlick) or off, as the page
// measured it when the song was added; empty when it was not measured or does not play through.
std::optional<platform::Nanoseconds> KnownSongLength(const std::filesystem::path& song,
                                                     bool anticlick);

// The audio output: its rate, frames handed to it (interleaved stereo floats), and the frames
// handed to it that it has not played yet.
double AudioRateHz();
void WriteAudio(const float* interleaved_stereo, size_t frames);
double AudioQueuedFrames();

}  // namespace web
