// Batch rendering (render_song.h): one song to the file --output names, or each song of a list
// to its own file in --output-dir, several at once, each on its own PC in a process of its own.
// A file appears only when its song renders; the same inputs give the same bytes.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "host/core/host_options.h"
#include "host/render/render_song.h"
#include "host/render/written_play_list.h"

namespace host {

// Renders options.render with program. Progress (a bar when progress_bar is set), each song's
// summary or fault and, for a list, the run's summary go to diagnostics. Returns 0, or
// kHostErrorStatus when a song does not render (the others are still written).
int RunRender(const HostOptions& options, const std::function<void()>& program,
              std::ostream& diagnostics, bool progress_bar);

// "rendered NAME to OUTPUT: m:ss.mmm (N frames at R Hz, once through) in W s, Fx real time",
// where F is the audio's length over the wall time.
std::string RenderSummary(const std::filesystem::path& song, const std::filesystem::path& output,
                          const RenderResult& result, double wall_seconds);

// The files a render of `song` to `output`, `length` long, wrote, for a play list of them: the
// mix, or the stems when there is no mix.
std::vector<WrittenSong> WrittenSongs(const std::filesystem::path& song,
                                      const std::filesystem::path& output,
                                      platform::Nanoseconds length, const RenderOptions& render);

// The songs named, those of each play list (.m3u, .m3u8, .pls) in its place: a line to
// diagnostics for each entry a list refuses, and then `refused` is set.
std::vector<std::filesystem::path> SongsNamed(const std::vector<std::filesystem::path>& paths,
                                              std::ostream& diagnostics, bool& refused);

// The speed of a render: seconds of audio made per second of wall time.
std::string RealTimeFactor(platform::Nanoseconds audio, double wall_seconds);

}  // namespace host
