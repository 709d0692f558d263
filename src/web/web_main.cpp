// The player in a web page's worker: the program on its PC, paced like the live front-ends by
// the audio output, with drive C: the worker's in-memory folder /c (the demo song and backdrop,
// and what the user adds). The songs added form the page's play list, which lives on when the
// program ends; the page then says that the PC is off, and a key or its restart button switches
// it on again.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/core/assembled_pc.h"
#include "host/core/exit_status.h"
#include "host/core/paced_session.h"
#include "shell/program_main.h"
#include "web/browser.h"
#include "web/screen_sampler.h"
#include "web/web_audio_sink.h"
#include "web/web_frontend.h"
#include "web/web_play_list.h"

namespace {

namespace fs = std::filesystem;

// What runs beside the program on its PC: the play list, which takes the user's keys, and the
// screen's samples.
class PageDriver : public host::KeyDriver {
 public:
  PageDriver(platform::Machine& machine, const fs::path& drive_c, std::vector<fs::path>& songs,
             web::WebFrontend& frontend)
      : list_(machine, drive_c, songs), sampler_(machine, frontend) {}

  void TypeKey(platform::KeyCode key) override { list_.TypeKey(key); }
  web::PagePlayList& list() { return list_; }

 private:
  web::PagePlayList list_;
  web::ScreenSampler sampler_;
};

class WebPlayer {
 public:
  WebPlayer() {
    options_.drive_c = "/c";
    config_ = host::MachineConfigFor(options_, options_.drive_c,
                                     host::CardUltrasnd(options_.card_port), std::cerr);
  }

  // Runs the program until it ends; returns its exit code, or kPoweredOffStatus.
  int Run() {
    web::WebAudioSink audio;
    web::WebFrontend frontend([this](const web::PageCommand& command) { OnCommand(command); },
                              audio);
    const host::PacedHost paced{
        frontend, &audio, {}, web::Sleep, [&](platform::Machine& machine) {
          auto driver = std::make_unique<PageDriver>(machine, options_.drive_c, songs_, frontend);
          list_ = &driver->list();
          if (play_next_) list_->Command({web::PageCommand::Kind::kPlay, *play_next_, false});
          play_next_.reset();
          return std::unique_ptr<host::KeyDriver>(std::move(driver));
        }};
    const int status = host::RunPaced(options_, config_, ProgramMain, paced);
    list_ = nullptr;
    return status;
  }

  // While the PC is off: until a key or the restart button.
  void WaitForRestart() {
    for (;;) {
      web::PageCommand command;
      while (web::TakeCommand(command)) {
        if (command.kind == web::PageCommand::Kind::kKey ||
            command.kind == web::PageCommand::Kind::kRestart) {
          return;
        }
        OnCommand(command);
        if (play_next_) return;
      }
      web::Sleep(std::chrono::seconds(1));
    }
  }

 private:
  void OnCommand(const web::PageCommand& command) {
    if (list_ != nullptr) {
      list_->Command(command);
      return;
    }
    // The PC is off: the list changes for the next start, and a song to play starts it.
    switch (command.kind) {
      case web::PageCommand::Kind::kAddSong:
        if (std::find(songs_.begin(), songs_.end(), fs::path(command.text)) == songs_.end()) {
          songs_.emplace_back(command.text);
        }
        if (command.flag) play_next_ = command.text;
        return;
      case web::PageCommand::Kind::kPlay:
        play_next_ = command.text;
        return;
      case web::PageCommand::Kind::kForget:
        songs_.clear();
        return;
      default:
        return;
    }
  }

  host::PcOptions options_;
  platform::MachineConfig config_;
  std::vector<fs::path> songs_;
  web::PagePlayList* list_ = nullptr;  // while the PC is on
  std::optional<std::string> play_next_;
};

}  // namespace

int main() {
  WebPlayer player;
  for (;;) {
    const int status = player.Run();
    web::ShowPoweredOff(status == host::kPoweredOffStatus ? -1 : status);
    player.WaitForRestart();
  }
}
