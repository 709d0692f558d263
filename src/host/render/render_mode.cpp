#include "host/render/render_mode.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <system_error>

#include "host/core/exit_status.h"
#include "host/core/shown_name.h"
#include "host/process/stop_signals.h"
#include "host/render/render_batch.h"
#include "host/render/render_files.h"
#include "host/render/render_progress.h"

namespace host {

namespace fs = std::filesystem;

std::string RealTimeFactor(platform::Nanoseconds audio, double wall_seconds) {
  char text[32];
  std::snprintf(
      text, sizeof text, "%.0fx real time",
      static_cast<double>(audio) / platform::kNanosecondsPerSecond / std::max(wall_seconds, 1e-6));
  return text;
}

namespace {

std::string TimesThrough(int loops) {
  return loops == 0   ? ""
         : loops == 1 ? ", once through"
         : loops == 2 ? ", twice through"
                      : ", " + std::to_string(loops) + " times through";
}

// "OUT", "OUT and its stems OUT.1 .. OUT.8" or "the stems OUT.1 .. OUT.8".
std::string WrittenFiles(const fs::path& output, const RenderResult& result) {
  const std::string stems = result.stems == 0 ? std::string{}
                                              : ShownName(StemPath(output, 1)) + " .. " +
                                                    ShownName(StemPath(output, result.stems));
  if (!result.mix) return "the stems " + stems;
  return ShownName(output) + (stems.empty() ? "" : " and its stems " + stems);
}

// ", L LUFS" and, normalized, the gain and whether the true peak held it back.
std::string LoudnessSaid(const RenderResult& result) {
  if (!result.lufs) return {};
  char text[128];
  std::snprintf(text, sizeof text, ", %.2f LUFS", *result.lufs);
  std::string said = text;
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

int RunRender(const HostOptions& options, const std::function<void()>& program,
              std::ostream& diagnostics, bool progress_bar) {
  if (!options.render.output_dir.empty()) {
    return RunRenderBatch(options, program, diagnostics, progress_bar);
  }
  const fs::path song = options.render.songs.front();
  const fs::path output = options.render.output;
  const auto wall_start = std::chrono::steady_clock::now();
  StopSignals stop;
  try {
    RenderResult result;
    {
      RenderProgress progress(diagnostics, progress_bar);
      result = RenderSong(options, song, output, program,
                          [&](double fraction, platform::Nanoseconds audio) {
                            progress.Show(fraction, FormatPlayingTime(audio));
                            return stop.Take() == 0;
                          });
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    diagnostics << "zunda: " << RenderSummary(song, output, result, wall) << '\n';
    return 0;
  } catch (const RenderStopped&) {
    diagnostics << "zunda: stopped; " << ShownName(output) << " is not written\n";
    return 128 + stop.last_signal();
  } catch (const std::exception& fault) {
    diagnostics << "zunda: " << ShownMessage(fault.what()) << '\n';
    return kHostErrorStatus;
  }
}

}  // namespace host
