/*
 * Parses the command line, then sends the run one of three ways: a render or song-info request
 * returns early, a headless run gets a machine config, and a terminal or window run gets that
 * config plus a front-end from the live module. When paths to play are given, a start plan is
 * worked out first, since its drive and start directory feed the config. Standard exceptions
 * thrown after the early returns become a message and kHostErrorStatus.
 */
#include "host/main/host_main.h"

#include <unistd.h>

#include <csignal>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "host/core/assembled_pc.h"
#include "host/core/exit_status.h"
#include "host/core/shown_name.h"
#include "host/headless/headless_runner.h"
#include "host/main/command_line.h"
#include "host/main/live_session.h"
#include "host/menus/play_paths.h"
#include "host/process/live_module.h"
#include "host/render/render_mode.h"
#include "host/render/song_info.h"

namespace host {

int HostMain(int argc, const char* const* argv, const std::function<void()>& program) {
  // A file that grows past the size limit (ulimit -f) fails its write with EFBIG, reported and
  // cleaned up as any failed write, instead of ending the process by SIGXFSZ.
  std::signal(SIGXFSZ, SIG_IGN);
  const CommandLine command_line = ParseCommandLine(argc, argv, std::cout, std::cerr);
  if (!command_line.options) return command_line.exit_status;
  HostOptions options = *command_line.options;
  if (options.frontend == Frontend::kRender) {
    return RunRender(options, program, std::cerr, isatty(STDERR_FILENO) != 0);
  }
  if (options.frontend == Frontend::kInfo) return RunInfo(options, program, std::cout, std::cerr);
  try {
    std::optional<StartPlan> plan;
    if (!options.play.paths.empty()) {
      plan = PlanStart(options.play, options.pc.drive_c);
      if (!plan->drive_notice.empty()) std::cerr << "zunda: " << plan->drive_notice << '\n';
      // Refusals are printed here only when nothing can start; a live run is handed the plan and
      // shows them through its front-end.
      if (!plan->startable()) {
        for (const std::string& line : plan->refusals) std::cerr << "zunda: " << line << '\n';
        return kHostErrorStatus;
      }
      options.pc.drive_c = plan->drive_c;
    }
    std::error_code error;
    const std::filesystem::path current =
        plan ? plan->start_directory : std::filesystem::current_path(error);
    // error stays clear when a plan gave the directory, so this throws only if current_path
    // failed.
    if (error) throw AssemblyError("the current directory cannot be read: " + error.message());
    const platform::MachineConfig config = MachineConfigFor(
        options.pc, current, MachineUltrasnd(options.frontend, options.pc), std::cerr);
    if (options.frontend == Frontend::kHeadless) {
      return RunHeadless(options, config, program, std::cout, std::cerr);
    }
    // outcome outlives the block below, whose end destroys the front-end and media controls. The
    // fault is thus printed after they are gone, and ExitStatusAfter may raise the stop signal,
    // which can end the process without running their destructors.
    LiveOutcome outcome;
    {
      const LiveModule& live = LoadLiveModule();
      const std::unique_ptr<LiveFrontend> frontend =
          options.frontend == Frontend::kWindow ? live.open_window() : live.open_terminal();
      // On the desktop's media controls (MPRIS) when there is a session bus.
      const std::unique_ptr<PlayerRemote> media_controls = live.open_media_controls();
      outcome = RunLive(options, config, program, *frontend, plan ? &*plan : nullptr,
                        media_controls.get());
    }
    if (!outcome.fault.empty()) std::cerr << "zunda: " << outcome.fault << '\n';
    return ExitStatusAfter(outcome);
  } catch (const std::exception& error) {
    std::cerr << "zunda: " << ShownMessage(error.what()) << '\n';
    return kHostErrorStatus;
  }
}

}  // namespace host
