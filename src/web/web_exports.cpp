// What the page's scripts call in the program's module besides its main: the check of a song
// added to the page, as the command line checks the songs it is given; and in a worker of its
// own (page/render-worker.js) the render of a song to a WAV file, by the code of
// `zunda --render`, and the length of a song once through, as the live player measures it.
#include <emscripten.h>

#include <exception>
#include <string>

#include "host/core/host_options.h"
#include "host/menus/song_file_check.h"
#include "host/render/render_song.h"
#include "shell/program_main.h"

// clang-format off
EM_JS(void, zunda_render_progress, (double fraction, double seconds), {
  postMessage({progress: fraction, seconds});
});
// clang-format on

namespace {

std::string g_answer;

}  // namespace

extern "C" {

// Empty when the player can load the file at `path`; else why not, naming the file as `path`
// names it.
EMSCRIPTEN_KEEPALIVE const char* zunda_song_problem(const char* path) {
  g_answer = host::SongFileProblem(path).value_or("");
  return g_answer.c_str();
}

// Renders the song at `song` into the WAV file at `output` as `zunda --render SONG -o OUTPUT`
// does: empty when done, else what went wrong.
EMSCRIPTEN_KEEPALIVE const char* zunda_render_song(const char* song, const char* output) {
  host::HostOptions options;
  options.frontend = host::Frontend::kRender;
  try {
    host::RenderSong(options, song, output, ProgramMain,
                     [](double fraction, platform::Nanoseconds audio) {
                       zunda_render_progress(
                           fraction, static_cast<double>(audio) / platform::kNanosecondsPerSecond);
                       return true;
                     });
    g_answer.clear();
  } catch (const std::exception& fault) {
    g_answer = fault.what();
  }
  return g_answer.c_str();
}

// How long the song at `path` plays once through to where it loops, in milliseconds, with
// REMOVE DERUVEZERO on (anticlick) or off; -1 when it does not play through.
EMSCRIPTEN_KEEPALIVE double zunda_song_length(const char* path, int anticlick) {
  try {
    return static_cast<double>(
               host::SongLength(host::HostOptions{}, path, anticlick != 0, ProgramMain)) /
           1e6;
  } catch (const std::exception&) {
    return -1;
  }
}

}  // extern "C"
