/*
 * Takes a render from the named songs to an exit status and words its report. RunRender opens up
 * play lists, then sends the songs to RenderOneSong or, given an output folder, to RunRenderBatch.
 * RenderOneSong checks standard output, renders with a progress bar, prints RenderSummary and
 * writes the play list. The batch uses the same summary, real-time factor and WrittenSongs, so
 * both ways report alike.
 */
#include "host/render/render_mode.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <system_error>

#include "host/core/exit_status.h"
#include "host/core/shown_name.h"
#include "host/menus/play_list_file.h"
#include "host/menus/song_facts.h"
#include "host/process/stop_signals.h"
#include "host/render/render_batch.h"
#include "host/render/render_files.h"
#include "host/render/render_plan.h"
#include "host/render/render_progress.h"

namespace host {

namespace fs = std::filesystem;

// 180 s of audio in 2 s is "90x real time". The floor of a microsecond keeps a wall time of 0 from
// dividing by zero.
std::string RealTimeFactor(platform::Nanoseconds audio, double wall_seconds) {
  char text[32];
  std::snprintf(
      text, sizeof text, "%.0fx real time",
      static_cast<double>(audio) / platform::kNanosecondsPerSecond / std::max(wall_seconds, 1e-6));
  return text;
}

namespace {

// 0 adds nothing to the summary, 1 and 2 have words of their own, and 3 gives ", 3 times through".
std::string TimesThrough(int loops) {
  return loops == 0   ? ""
         : loops == 1 ? ", once through"
         : loops == 2 ? ", twice through"
                      : ", " + std::to_string(loops) + " times through";
}

// "OUT", "OUT and its stems OUT.1 .. OUT.8" or "the stems OUT.1 .. OUT.8".
std::string WrittenFiles(const fs::path& output, const RenderResult& result) {
  // result.stems is both the count and the last channel's number, so 8 names the first stem and
  // the eighth.
  const std::string stems = result.stems == 0 ? std::string{}
                                              : ShownName(StemPath(output, 1)) + " .. " +
                                                    ShownName(StemPath(output, result.stems));
  if (!result.mix) return "the stems " + stems;
  if (output == "-") return "standard output";
  return ShownName(output) + (stems.empty() ? "" : " and its stems " + stems);
}

// ", L LUFS" and, normalized, the gain and whether the true peak held it back.
std::string LoudnessSaid(const RenderResult& result) {
  if (!result.lufs) return {};
  char text[128];
  std::snprintf(text, sizeof text, ", %.2f LUFS", *result.lufs);
  std::string said = text;
  // A gain of 0 is still mentioned when the peak forced it, as with a true peak of exactly 1.0;
  // otherwise the listener could not tell why the target was missed.
  if (result.gain_db != 0 || result.gain_limited) {
    std::snprintf(text, sizeof text, ", scaled by %+.2f dB%s", result.gain_db,
                  result.gain_limited ? " (as far as its true peak allows)" : "");
    said += text;
  }
  return said;
}

}  // namespace

std::string RenderSummary(const fs::path& song, const fs::path& output, const RenderResult& result,
                          double wall_seconds) {
  char wall[32];
  std::snprintf(wall, sizeof wall, "%.2f s", wall_seconds);
  // Clipping is mentioned only when some frame saturated.
  const std::string clipped = result.clipped_frames == 0
                                  ? std::string{}
                                  : "; the mix saturates in " +
                                        std::to_string(result.clipped_frames) +
                                        " frames, where the stems add up to more";
  return "rendered " + ShownName(song.filename()) + " to " + WrittenFiles(output, result) + ": " +
         FormatPlayingTime(result.audio) + " (" + std::to_string(result.frames) + " frames at " +
         std::to_string(result.rate_hz) + " Hz" + TimesThrough(result.loops) +
         LoudnessSaid(result) + ") in " + wall + ", " + RealTimeFactor(result.audio, wall_seconds) +
         clipped;
}

// Replaces each play list by its entries, in place, so the order of the arguments is kept and a
// song named twice stays twice. A refused entry is reported and the rest go on. `refused` is only
// ever set to true here, so the caller must start it at false.
std::vector<fs::path> SongsNamed(const std::vector<fs::path>& paths, std::ostream& diagnostics,
                                 bool& refused) {
  std::vector<fs::path> songs;
  for (const fs::path& path : paths) {
    if (!PlayListFormatOf(path)) {
      songs.push_back(path);
      continue;
    }
    const PlayListContents list = ReadPlayListFile(path);
    for (const PlayListEntry& entry : list.entries) songs.push_back(entry.path);
    for (const PlayListRefusal& refusal : list.refusals) {
      diagnostics << "zunda: " << refusal.message << '\n';
      refused = true;
    }
  }
  return songs;
}

namespace {}  // namespace

std::vector<WrittenSong> WrittenSongs(const fs::path& song, const fs::path& output,
                                      platform::Nanoseconds length, const RenderOptions& render) {
  std::string title = ShownName(song.filename());
  // The file's name serves as the title when no facts can be read from the song.
  if (const auto facts = ReadSongFacts(song)) title = SongTags(*facts, song, "").title;
  // With the mix written, the list gets that one file even if stems were written too; with stems
  // only, it gets all eight, each with the same title and length.
  if (!render.stems_only) return {{output, title, length}};
  std::vector<WrittenSong> files;
  for (int channel = 1; channel <= kStemChannels; ++channel) {
    files.push_back({StemPath(output, channel), title, length});
  }
  return files;
}

namespace {

// One song to --output (or standard output).
int RenderOneSong(const HostOptions& options, const std::function<void()>& program,
                  std::ostream& diagnostics, bool progress_bar) {
  if (options.render.songs.size() > 1) {
    diagnostics << "zunda: --output takes one song, and the list names "
                << options.render.songs.size() << ": give --output-dir DIR\n";
    return kHostErrorStatus;
  }
  // The list is not empty here: RunRender has already turned that case away.
  const fs::path song = options.render.songs.front();
  const fs::path output = options.render.output;
  if (output == "-" && isatty(STDOUT_FILENO) != 0) {
    diagnostics << "zunda: standard output is a terminal: send it on (| aplay), or give -o FILE\n";
    return kHostErrorStatus;
  }
  // libsndfile goes back to the start of these to complete them, which a pipe cannot do.
  const std::string& format = options.render.format;
  // Seeking by 0 moves nothing but fails on a pipe, which tells a pipe from standard output
  // redirected to a file; the latter is let through.
  if (output == "-" && (format == "flac" || format == "mp3") &&
      lseek(STDOUT_FILENO, 0, SEEK_CUR) < 0) {
    diagnostics << "zunda: " << format
                << " cannot go down a pipe (it is completed at its start): give --format wav, ogg "
                   "or opus, or -o FILE\n";
    return kHostErrorStatus;
  }
  const auto wall_start = std::chrono::steady_clock::now();
  // Outside the try block, so that the handler for a stopped render can still read the last
  // signal.
  StopSignals stop;
  try {
    // Both claims are made before rendering starts, so one that throws costs no render time, and
    // they are held until the play list is written.
    OutputClaims claims;
    claims.ClaimSong(song, output, options.render);
    claims.ClaimPlayList(options.render);
    RenderResult result;
    {
      // The inner scope ends the progress bar before the summary goes to the same stream.
      RenderProgress progress(diagnostics, progress_bar);
      result = RenderSong(options, song, output, program,
                          [&](double fraction, platform::Nanoseconds audio) {
                            progress.Show(fraction, FormatPlayingTime(audio));
                            // Returning false asks the render to stop, which arrives below as
                            // RenderStopped.
                            return stop.Take() == 0;
                          });
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    diagnostics << "zunda: " << RenderSummary(song, output, result, wall) << '\n';
    if (!options.render.playlist_out.empty()) {
      WritePlayList(options.render.playlist_out,
                    WrittenSongs(song, output, result.audio, options.render));
    }
    return 0;
  } catch (const RenderStopped&) {
    diagnostics << "zunda: stopped; " << ShownName(output) << " is not written\n";
    // SIGTERM, signal 15, gives 143.
    return 128 + stop.last_signal();
  } catch (const std::exception& fault) {
    diagnostics << "zunda: " << ShownMessage(fault.what()) << '\n';
    return kHostErrorStatus;
  }
}

}  // namespace

int RunRender(const HostOptions& options, const std::function<void()>& program,
              std::ostream& diagnostics, bool progress_bar) {
  bool refused = false;
  HostOptions listed = options;
  // Only the copy gets the opened-up list; the caller's options stay as they were.
  listed.render.songs = SongsNamed(options.render.songs, diagnostics, refused);
  if (listed.render.songs.empty()) {
    diagnostics << "zunda: no song to render\n";
    return kHostErrorStatus;
  }
  const int status = listed.render.output_dir.empty()
                         ? RenderOneSong(listed, program, diagnostics, progress_bar)
                         : RunRenderBatch(listed, program, diagnostics, progress_bar);
  // A refused play list entry turns success into an error, though the other songs were rendered. A
  // status that is already not 0, such as 130 after SIGINT, is kept.
  return status == 0 && refused ? kHostErrorStatus : status;
}

}  // namespace host
