/*
 * Renders a collection by forking one child per song and listening to their pipes from a single
 * poll loop. RunRenderBatch checks the format, plans the songs and makes the folder before any
 * child starts; Batch then runs one pass, or two when ReplayGain or normalizing needs every
 * loudness beforehand. A child sends lines through Report, Wait cuts them out of the pipe, Hear
 * files them in the child's Song, and End reaps the child once its pipe closes. Summarise reads
 * the outcomes from those songs.
 */
#include "host/render/render_batch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "host/core/exit_status.h"
#include "host/core/output_file.h"
#include "host/core/shown_name.h"
#include "host/process/stop_signals.h"
#include "host/render/loudness_meter.h"
#include "host/render/render_files.h"
#include "host/render/render_mode.h"
#include "host/render/render_plan.h"
#include "host/render/render_progress.h"
#include "host/sound/sound_files.h"

namespace host {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Used on both sides: a child sends progress no more often than this, and the parent's poll waits
// no longer, so the bar and a stop signal are looked at even when all children are silent.
constexpr auto kReportInterval = std::chrono::milliseconds(100);

// `done` means finished either way: a failed song is done too. A song that is neither was not
// finished, for instance because a stop signal came first.
struct Song {
  fs::path path;
  fs::path output;
  double fraction = 0;  // of its render, while it runs
  platform::Nanoseconds audio = 0;
  bool done = false;
  bool failed = false;
  std::optional<MeasuredLoudness> loudness;  // what the measuring pass found
  std::vector<double> blocks;                // its gating blocks' loudness
};

// Gating blocks a line of the measuring pass carries, well inside PIPE_BUF.
constexpr size_t kBlocksALine = 200;

// A child's whole line to the parent. The pipe takes lines of up to PIPE_BUF bytes in one piece.
// Returns false when the parent is not there to read it.
bool Report(int fd, const std::string& line) {
  // The cut leaves room for the newline, so the text is at most PIPE_BUF bytes and does not mix
  // with other output on the pipe.
  const std::string text = ShownName(line).substr(0, PIPE_BUF - 1) + '\n';
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The child: renders one song (or, measuring, only measures its loudness) and says how it went.
// Never returns. A stop signal ends its render and removes its file, and so does its parent's end:
// the parent's death sends it SIGTERM, and a line it cannot hand on stops it as well.
[[noreturn]] void RenderChild(const HostOptions& options, const Song& song,
                              const std::function<void()>& program, int fd, pid_t parent,
                              bool measuring) {
  StopSignals stop;
  // Without this, writing to a pipe whose reader is gone would kill the child on the spot.
  // Ignored, it makes write fail and Report return false, which ends the render in the ordinary
  // way.
  std::signal(SIGPIPE, SIG_IGN);
  // The death signal covers only a parent that dies after prctl. One that died between fork and
  // prctl shows as a changed parent pid, hence the comparison after it, not before.
  if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(kHostErrorStatus);
  int status = kHostErrorStatus;
  try {
    Clock::time_point next = Clock::now();
    const auto start = Clock::now();
    const RenderProgressFn progress = [&](double fraction, platform::Nanoseconds audio) {
      // Looked at before the time check, so that a stop takes effect at the next call and not only
      // when a report is due.
      if (stop.Take() != 0) return false;
      if (Clock::now() < next) return true;
      next = Clock::now() + kReportInterval;
      return Report(fd, "progress " + std::to_string(fraction) + " " + std::to_string(audio));
    };
    if (measuring) {
      std::vector<double> blocks;
      const MeasuredLoudness loudness = MeasureSong(options, song.path, program, progress, &blocks);
      // 450 blocks go out as lines of 200, 200 and 50. A line that cannot be sent leaves with the
      // error status that `status` still holds.
      for (size_t first = 0; first < blocks.size(); first += kBlocksALine) {
        std::string line = "blocks";
        for (size_t i = first; i < std::min(blocks.size(), first + kBlocksALine); ++i) {
          char number[32];
          std::snprintf(number, sizeof number, " %.6f", blocks[i]);
          line += number;
        }
        if (!Report(fd, line)) _exit(status);
      }
      char line[96];
      // Sent after the blocks, because this line makes the parent take the song as measured; a
      // child that dies before it counts as failed, even if blocks have arrived.
      std::snprintf(line, sizeof line, "measured %.9f %.9f", loudness.lufs, loudness.true_peak);
      Report(fd, line);
      _exit(0);
    }
    const RenderResult result = RenderSong(options, song.path, song.output, program, progress);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    // The audio length goes first as a bare number, so that the parent can split it from the
    // summary at the first space.
    Report(fd, "rendered " + std::to_string(result.audio) + " " +
                   RenderSummary(song.path, song.output, result, wall));
    status = 0;
  } catch (const std::exception& fault) {
    const std::string name = ShownName(song.path.filename());
    const std::string message = fault.what();
    Report(fd, "failed " + (message.find(name) == std::string::npos ? name + ": " : "") + message);
  }
  // _exit and not exit: the process is a copy of the parent, whose exit handlers and stdio buffers
  // must not run or be flushed a second time here.
  _exit(status);
}

// `song` indexes Batch's songs_, and `fd` is the pipe's read end, which End closes. `reported` is
// set by a line that tells the outcome, not by progress or blocks, and lets End tell a child that
// finished speaking from one that was cut off.
struct Child {
  size_t song;
  int fd;
  std::string pending;  // the part of a line read so far
  bool reported = false;
};

// Runs the passes and owns the children and the songs' state. It keeps references to the options,
// the program and the stop signals, which must outlive it. The parent works in one thread, so
// nothing here is locked.
class Batch {
 public:
  Batch(const HostOptions& options, const std::function<void()>& program, std::ostream& diagnostics,
        bool progress_bar, const StopSignals& stop)
      : options_(options), program_(program), progress_(diagnostics, progress_bar), stop_(stop) {}

  int Run(std::vector<Song> songs, unsigned jobs) {
    songs_ = std::move(songs);
    const auto start = Clock::now();
    const RenderOptions& render = options_.render;
    if (render.replaygain || render.normalize_lufs) {
      // Each song's loudness first, and the collection's from them, so that each file is
      // written with its tags and level from the start.
      RunPass(jobs, true);
      album_ = AlbumLoudness();
      for (Song& song : songs_) {
        // A song that failed to be measured stays done and failed, and the second pass skips it;
        // the others count from zero again for the bar.
        song.done = song.failed;
        song.fraction = 0;
      }
    }
    RunPass(jobs, false);
    progress_.Clear();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    return Summarise(wall);
  }

 private:
  void RunPass(unsigned jobs, bool measuring) {
    measuring_ = measuring;
    size_t next = 0;
    bool stopping = false;
    while (next < songs_.size() || !children_.empty()) {
      // last_signal, unlike Take, does not use the signal up. A stop during the measuring pass is
      // therefore seen again at the start of the writing pass, which then starts no child, and
      // later by Summarise.
      if (stop_.last_signal() != 0 && !stopping) {
        stopping = true;
        // Sent once; the loop then goes on waiting until every child has ended, so that their last
        // lines are heard and they are reaped.
        for (const auto& [pid, child] : children_) kill(pid, SIGTERM);
      }
      for (; !stopping && next < songs_.size() && children_.size() < jobs; ++next) {
        if (!songs_[next].failed) Spawn(next);
      }
      // With songs left unstarted the loop condition alone would stay true for good.
      if (stopping && children_.empty()) break;
      Wait();
      ShowProgress();
    }
  }

  // The collection's loudness as written: every song's gating blocks at the gain it is written
  // with, gated together; its peak the highest.
  MeasuredLoudness AlbumLoudness() const {
    // A gain moves each block's loudness by the same number of dB, so nothing is measured again.
    // With a target of -14, songs at -20 and -10 go in at +6 and -4, peaks permitting. Songs
    // without a measured loudness are left out.
    std::vector<double> blocks;
    MeasuredLoudness album;
    for (const Song& song : songs_) {
      if (!song.loudness) continue;
      const double gain_db = SongGain(song);
      for (const double block : song.blocks) blocks.push_back(block + gain_db);
      album.true_peak =
          std::max(album.true_peak, song.loudness->true_peak * std::pow(10.0, gain_db / 20));
    }
    album.lufs = GatedLoudness(blocks);
    return album;
  }

  // Needs a measured loudness when normalizing, since it is read without a check; AlbumLoudness
  // skips songs that have none.
  double SongGain(const Song& song) const {
    if (!options_.render.normalize_lufs) return 0;
    const Loudness loudness{song.loudness->lufs, song.loudness->true_peak, {}};
    return GainToward(loudness, *options_.render.normalize_lufs).gain_db;
  }

 private:
  void Spawn(size_t index) {
    int fds[2];
    if (pipe(fds) != 0) {
      Fail(index, std::string("cannot start its render: ") + std::strerror(errno));
      return;
    }
    // Empties the stdio buffers, so that the child does not get a copy of pending output that it
    // might write again.
    std::fflush(nullptr);
    // Taken before the fork, for the child to compare with its getppid.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
      close(fds[0]);
      close(fds[1]);
      Fail(index, std::string("cannot start its render: ") + std::strerror(errno));
      return;
    }
    if (pid == 0) {
      close(fds[0]);
      // The child inherits the read ends of its siblings' pipes. Kept open here, they would hide
      // the parent's death from those siblings, whose writes would go on succeeding.
      for (const auto& [other, child] : children_) close(child.fd);
      HostOptions options = options_;
      // Set in the child's own copy of the options. In the measuring pass it is still empty.
      options.render.track = songs_[index].loudness;
      if (options.render.replaygain) options.render.album = album_;
      RenderChild(options, songs_[index], program_, fds[1], parent, measuring_);
    }
    // The parent must give up its write end: while it is open, the pipe never reports its end and
    // End would not be called. Closing it now also keeps it out of children forked later.
    close(fds[1]);
    children_.emplace(pid, Child{index, fds[0], {}, false});
  }

  // Reads what the children say until one of them ends or the bar is due.
  void Wait() {
    std::vector<pollfd> polls;
    // The pids are copied out because End erases from children_ while this loop runs.
    std::vector<pid_t> pids;
    for (const auto& [pid, child] : children_) {
      polls.push_back(pollfd{child.fd, POLLIN, 0});
      pids.push_back(pid);
    }
    // A timeout and a poll interrupted by a signal both return here; RunPass then looks at the
    // stop signals and comes back.
    if (poll(polls.data(), polls.size(), static_cast<int>(kReportInterval.count())) <= 0) return;
    for (size_t i = 0; i < polls.size(); ++i) {
      if (polls[i].revents == 0) continue;
      Child& child = children_.at(pids[i]);
      char buffer[4096];
      // One read per ready pipe does not block. After a child has closed its end, the data left in
      // the pipe comes first and only then 0, so no last line is lost.
      const ssize_t n = read(child.fd, buffer, sizeof buffer);
      if (n > 0) {
        child.pending.append(buffer, static_cast<size_t>(n));
        // A read may stop in the middle of a line: from "progress 0.5 10\nprog" the first line is
        // heard and "prog" waits for the next read.
        for (size_t end; (end = child.pending.find('\n')) != std::string::npos;) {
          Hear(child, child.pending.substr(0, end));
          child.pending.erase(0, end + 1);
        }
      } else {
        End(pids[i]);
      }
    }
  }

  // Splits a line at its first space into a word and the rest. Lines with other words are passed
  // over.
  void Hear(Child& child, const std::string& line) {
    Song& song = songs_[child.song];
    const size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (word == "progress") {
      std::istringstream(rest) >> song.fraction >> song.audio;
    } else if (word == "blocks") {
      std::istringstream numbers(rest);
      for (double block = 0; numbers >> block;) song.blocks.push_back(block);
    } else if (word == "measured") {
      child.reported = true;
      MeasuredLoudness loudness;
      std::istringstream(rest) >> loudness.lufs >> loudness.true_peak;
      song.loudness = loudness;
      song.done = true;
    } else if (word == "rendered") {
      child.reported = true;
      // "rendered 5000000000 SUMMARY" gives 5 s of audio, and SUMMARY is printed.
      const size_t summary = rest.find(' ');
      song.audio = std::stoll(rest.substr(0, summary));
      song.done = true;
      progress_.Print("zunda: " + rest.substr(summary + 1) + '\n');
    } else if (word == "failed") {
      child.reported = true;
      Fail(child.song, rest);
    }
  }

  void End(pid_t pid) {
    // A copy, because the erase on the next line destroys the original while its fd and song are
    // still needed.
    Child child = children_.at(pid);
    children_.erase(pid);
    close(child.fd);
    int status = 0;
    // Reaps the child, so that it does not stay a zombie, and waits for its exit if only its pipe
    // has closed so far.
    waitpid(pid, &status, 0);
    // An outcome the child told stands, whatever its exit status.
    if (child.reported) return;
    const fs::path& output = songs_[child.song].output;
    // A child cut off without a word may not have removed its own files. The stems' names are gone
    // through whether or not stems were asked for.
    RemovePartials(output, pid);
    for (int channel = 1; channel <= kStemChannels; ++channel) {
      RemovePartials(StemPath(output, channel), pid);
    }
    Fail(child.song, WIFSIGNALED(status)
                         ? "its render was ended by signal " + std::to_string(WTERMSIG(status))
                         : "its render ended without a word");
  }

  void Fail(size_t index, const std::string& message) {
    Song& song = songs_[index];
    song.done = true;
    song.failed = true;
    // The song's name is put in front only when the message does not hold it already, as the child
    // does for its own faults.
    const std::string name = ShownName(song.path.filename());
    progress_.Print(
        "zunda: " + (message.find(name) == std::string::npos ? name + ": " : std::string{}) +
        message + '\n');
  }

  void ShowProgress() {
    double done = 0;
    size_t finished = 0;
    for (const Song& song : songs_) {
      if (song.done) {
        done += 1;
        ++finished;
      } else {
        // A negative fraction means unknown and counts as 0. With four songs, one done and one at
        // 0.5, the bar stands at 0.375 and says "1 of 4 songs". Only RunPass's loop calls this,
        // and that needs a song, so the division is never by zero.
        done += std::max(song.fraction, 0.0);
      }
    }
    progress_.Show(done / static_cast<double>(songs_.size()),
                   std::string(measuring_ ? "measuring: " : "") + std::to_string(finished) +
                       " of " + std::to_string(songs_.size()) + " songs");
  }

  int Summarise(double wall) {
    platform::Nanoseconds audio = 0;
    size_t rendered = 0;
    std::vector<std::string> failed;
    for (const Song& song : songs_) {
      // Songs that are neither failed nor done, left over by a stop, appear only in the total: of
      // 5 songs with 1 failed and 2 left over, "rendered 2 of 5".
      if (song.failed) {
        failed.push_back(ShownName(song.path.filename()));
      } else if (song.done) {
        ++rendered;
        audio += song.audio;
      }
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f s", wall);
    std::string line = "zunda: rendered " + std::to_string(rendered) + " of " +
                       std::to_string(songs_.size()) + " songs to " +
                       ShownName(options_.render.output_dir) + " in " + seconds + " (" +
                       FormatPlayingTime(audio) + " of audio, " + RealTimeFactor(audio, wall) + ")";
    if (!failed.empty()) {
      line += "; failed:";
      for (const std::string& name : failed) line += " " + name;
    }
    if (stop_.last_signal() != 0) {
      line += "; stopped by signal " + std::to_string(stop_.last_signal());
    }
    progress_.Print(line + '\n');
    if (!options_.render.playlist_out.empty()) {
      std::vector<WrittenSong> written;
      for (const Song& song : songs_) {
        // The play list names only songs whose files were written, in the order of the plan.
        if (song.failed || !song.done) continue;
        for (WrittenSong& file :
             WrittenSongs(song.path, song.output, song.audio, options_.render)) {
          written.push_back(std::move(file));
        }
      }
      try {
        WritePlayList(options_.render.playlist_out, written);
      } catch (const std::exception& fault) {
        progress_.Print("zunda: " + ShownMessage(fault.what()) + '\n');
        return kHostErrorStatus;
      }
    }
    return failed.empty() ? 0 : kHostErrorStatus;
  }

  const HostOptions& options_;
  const std::function<void()>& program_;
  RenderProgress progress_;
  const StopSignals& stop_;
  std::vector<Song> songs_;
  // Keyed by pid; each entry stands for a process not yet reaped and an open read end.
  std::map<pid_t, Child> children_;
  bool measuring_ = false;  // the pass that measures each song's loudness
  // Set between the two passes; children of the writing pass get it by the fork.
  MeasuredLoudness album_;
};

}  // namespace

int RunRenderBatch(const HostOptions& options, const std::function<void()>& program,
                   std::ostream& diagnostics, bool progress_bar) {
  const RenderOptions& render = options.render;
  if (const std::string problem = SoundFormatProblem(render.format); !problem.empty()) {
    diagnostics << "zunda: " << render.format << ' ' << problem << '\n';
    return kHostErrorStatus;
  }
  std::vector<Song> songs;
  try {
    for (const PlannedSong& planned : PlanCollection(render)) {
      Song song;
      song.path = planned.song;
      song.output = planned.output;
      songs.push_back(std::move(song));
    }
  } catch (const RenderFault& fault) {
    diagnostics << "zunda: " << fault.what() << '\n';
    return kHostErrorStatus;
  }
  std::error_code error;
  fs::create_directories(render.output_dir, error);
  if (error) {
    diagnostics << "zunda: cannot make the folder " << ShownName(render.output_dir) << ": "
                << error.message() << '\n';
    return kHostErrorStatus;
  }
  // hardware_concurrency may return 0 when it cannot tell, and a limit of 0 jobs would never start
  // a song.
  const unsigned jobs =
      render.jobs != 0 ? render.jobs : std::max(1u, std::thread::hardware_concurrency());
  // Made before the first fork and kept past Run, whose Batch refers to it and whose last signal
  // is read below.
  const StopSignals stop;
  const int status =
      Batch(options, program, diagnostics, progress_bar, stop).Run(std::move(songs), jobs);
  // A stop outranks the batch's own status: SIGINT, signal 2, gives 130.
  return stop.last_signal() != 0 ? 128 + stop.last_signal() : status;
}

}  // namespace host
