// One song rendered on its own headless PC whose drive C: is the song's folder: the song loaded
// by the keys a user would type (song_keys.h), and the card's output from the moment the player
// starts the song until it has played once through its order list (loop_watch.h), or for a
// given time, written to a sound file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "host/core/host_options.h"
#include "platform/machine_time.h"

namespace host {

// The machine times at which a render types the key that leaves the intro and the Enter that
// loads the song, whatever the keys between them take. The player sets every clock of the
// machine going after the first (it resets its card, starts the card's play timer and speeds
// up the PC timer; the card's frame cycle runs from power-on), so when the second comes they all
// stand where they stand in any render, and the song's audio is the same bytes wherever the song
// lies in its folder. The longest way between them, Down to the last of the 1929 entries the
// file selector lists, takes under 2 s.
inline constexpr platform::Nanoseconds kRenderStartKeyAt = platform::kNanosecondsPerSecond / 10;
inline constexpr platform::Nanoseconds kRenderLoadKeyAt = 4 * platform::kNanosecondsPerSecond;

// A song that does not render; what() says why, in a user's words.
class RenderFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RenderResult {
  platform::Nanoseconds audio = 0;  // the length of what was written
  int64_t frames = 0;
  uint32_t rate_hz = 0;
  int loops = 0;               // times through to the loop; 0: a given length
  bool mix = true;             // the mix written under the output's name
  int stems = 0;               // stem files written beside it
  int64_t clipped_frames = 0;  // frames where the stems add up to more than the mix holds
  std::optional<double> lufs;  // measured, as the card plays it
  double gain_db = 0;          // with --normalize
  bool gain_limited = false;   // held back by the true peak
};

// A render stopped by its caller's progress function.
class RenderStopped : public RenderFault {
 public:
  RenderStopped() : RenderFault("stopped") {}
};

// fraction: 0..1 of the song (negative: not known); audio: rendered so far. Returns false to
// stop the render.
using RenderProgressFn = std::function<bool(double fraction, platform::Nanoseconds audio)>;

// Renders song with options.pc and options.render into the sound file at `output` (its suffix
// chooses the format) and the stems beside it (render_files.h), which appear only when whole.
// Throws RenderFault (RenderStopped when the progress function stopped it), leaving no file.
RenderResult RenderSong(const HostOptions& options, const std::filesystem::path& song,
                        const std::filesystem::path& output, const std::function<void()>& program,
                        const RenderProgressFn& progress);

// The song's loudness as options.render would write it at its own level: the song's part of
// a collection's measuring pass. Throws RenderFault.
MeasuredLoudness MeasureSong(const HostOptions& options, const std::filesystem::path& song,
                             const std::function<void()>& program, const RenderProgressFn& progress,
                             std::vector<double>* blocks);

// The song's length once through to where it loops, as the player plays it with `anticlick`
// on the machine options.pc describes; nothing is written. Throws RenderFault.
platform::Nanoseconds SongLength(const HostOptions& options, const std::filesystem::path& song,
                                 bool anticlick, const std::function<void()>& program);

}  // namespace host
