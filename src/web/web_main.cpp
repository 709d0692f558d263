// The player in a web page's worker: the program on its PC, paced like the live front-ends by
// the audio output, with drive C: the worker's in-memory folder /c (the demo song and backdrop,
// and what the user adds). The session keeps the host's controls around the machine (pause,
// seek, mute: the host keys and the page's buttons). The songs added form the page's play list,
// which lives on when the program ends; the page then says that the PC is off, and a key or its
// restart button switches it on again.
#include <algorithm>
#include <chrono>
#include <exception>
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
#include "web/page_remote.h"
#include "web/screen_sampler.h"
#include "web/web_audio_sink.h"
#include "web/web_frontend.h"
#include "web/web_play_list.h"

namespace {

namespace fs = std::filesystem;
using Kind = web::PageCommand::Kind;

// What runs beside the program on its PC: the play list, which takes the user's keys, and the
// screen's samples. `songs` gets the list back when the machine goes.
class PageDriver : public host::KeyDriver {
 public:
  PageDriver(platform::Machine& machine, const fs::path& drive_c,
             const std::vector<fs::path>& songs, const std::vector<fs::path>& added, bool replaying,
             web::WebFrontend& frontend, std::vector<fs::path>& songs_after)
      : list_(machine, drive_c, songs, added, replaying),
        sampler_(machine, frontend),
        songs_after_(songs_after) {}
  ~PageDriver() override { songs_after_ = list_.songs(); }
  PageDriver(const PageDriver&) = delete;
  PageDriver& operator=(const PageDriver&) = delete;

  void TypeKey(platform::KeyCode key) override { list_.TypeKey(key); }
  void NextSong() override { list_.NextSong(); }
  void PreviousSong() override { list_.PreviousSong(); }
  void Quit() override { list_.Quit(); }
  void Command(uint32_t command) override { list_.Command(command); }
  std::optional<host::ListPlace> place() const override { return list_.place(); }
  bool can_go_previous() const override { return list_.can_go_previous(); }

  web::PagePlayList& list() { return list_; }

 private:
  web::PagePlayList list_;
  web::ScreenSampler sampler_;
  std::vector<fs::path>& songs_after_;
};

class WebPlayer {
 public:
  WebPlayer() : remote_([this] { Exchanged(); }) {
    options_.drive_c = "/c";
    config_ = host::MachineConfigFor(options_, options_.drive_c,
                                     host::CardUltrasnd(options_.card_port), std::cerr);
  }

  // Runs the program until it ends; returns its exit code, or kPoweredOffStatus.
  int Run() {
    web::WebAudioSink audio;
    web::WebFrontend frontend([this](const web::PageCommand& command) { OnCommand(command); },
                              audio, [this] { remote_.ShowChanges(); });
    frontend_ = &frontend;
    songs_at_start_ = songs_;
    bool first_machine = true;
    const auto sleep = [&audio](host::Pacer::Clock::duration duration) {
      audio.Send();
      web::Sleep(duration);
    };
    host::PacedHost paced{frontend, &audio, {}, sleep, {}, {&remote_}, {}};
    // Every machine of the run, the fresh one of each seek back too, starts with the same list;
    // the session replays the list's commands on it.
    paced.song_length = [](const host::SongStart& song) {
      return web::KnownSongLength(song.path, song.anticlick);
    };
    paced.driver = [&](platform::Machine& machine) {
      replaying_ = !first_machine;
      frontend.SetReplaying(replaying_);
      auto driver = std::make_unique<PageDriver>(machine, options_.drive_c, songs_at_start_, added_,
                                                 replaying_, frontend, songs_);
      list_ = &driver->list();
      if (first_machine && play_next_) {
        const std::string song = *std::exchange(play_next_, std::nullopt);
        remote_.Ask([this, song](host::PlayerControls& controls) { PlaySong(controls, song); });
      }
      first_machine = false;
      return std::unique_ptr<host::KeyDriver>(std::move(driver));
    };
    const int status = host::RunPaced(options_, config_, ProgramMain, paced);
    list_ = nullptr;
    frontend_ = nullptr;
    return status;
  }

  // While the PC is off: until a key or the restart button.
  void WaitForRestart() {
    for (;;) {
      web::PageCommand command;
      while (web::TakeCommand(command)) {
        if (command.kind == Kind::kKey || command.kind == Kind::kRestart) return;
        OnCommand(command);
        if (play_next_) return;
      }
      web::Sleep(std::chrono::seconds(1));
    }
  }

 private:
  // The session's exchange with the page: a machine that replayed to a seek's time has reached
  // it.
  void Exchanged() {
    if (!replaying_) return;
    replaying_ = false;
    list_->EndReplay();
    frontend_->SetReplaying(false);
  }

  void OnCommand(const web::PageCommand& command) {
    if (list_ == nullptr) {
      WhileOff(command);
      return;
    }
    switch (command.kind) {
      case Kind::kAddSong: {
        const uint32_t add = web::PagePlayList::AddCommand(added_.size(), command.flag);
        added_.emplace_back(command.text);
        remote_.Ask([add](host::PlayerControls& controls) { controls.ListCommand(add); });
        return;
      }
      case Kind::kPlay:
        remote_.Ask([this, song = command.text](host::PlayerControls& controls) {
          PlaySong(controls, song);
        });
        return;
      case Kind::kForget:
        remote_.Ask([](host::PlayerControls& controls) {
          controls.ListCommand(web::PagePlayList::ForgetCommand());
        });
        return;
      case Kind::kNext:
        remote_.Ask([](host::PlayerControls& controls) { controls.Next(); });
        return;
      case Kind::kPrevious:
        remote_.Ask([](host::PlayerControls& controls) { controls.Previous(); });
        return;
      case Kind::kPause:
        remote_.Ask([](host::PlayerControls& controls) { controls.TogglePause(); });
        return;
      case Kind::kSeek: {
        const auto position = static_cast<platform::Nanoseconds>(command.number * 1e6);
        remote_.Ask([position](host::PlayerControls& controls) { controls.SeekTo(position); });
        return;
      }
      case Kind::kMute: {
        const auto muted = static_cast<uint8_t>(command.number);
        remote_.Ask([muted](host::PlayerControls& controls) { controls.SetMuted(muted); });
        return;
      }
      case Kind::kKey:
      case Kind::kRestart:
        return;
    }
  }

  void PlaySong(host::PlayerControls& controls, const std::string& song) {
    const std::vector<fs::path>& songs = list_->songs();
    const auto found = std::find(songs.begin(), songs.end(), fs::path(song));
    if (found == songs.end()) return;
    controls.ListCommand(
        web::PagePlayList::PlayCommand(static_cast<size_t>(found - songs.begin())));
    controls.Play();
  }

  // The PC is off: the list changes for the next start, and a song to play starts it.
  void WhileOff(const web::PageCommand& command) {
    switch (command.kind) {
      case Kind::kAddSong:
        added_.emplace_back(command.text);
        if (std::find(songs_.begin(), songs_.end(), fs::path(command.text)) == songs_.end()) {
          songs_.emplace_back(command.text);
        }
        if (command.flag) play_next_ = command.text;
        return;
      case Kind::kPlay:
        play_next_ = command.text;
        return;
      case Kind::kForget:
        songs_.clear();
        return;
      default:
        return;
    }
  }

  host::PcOptions options_;
  platform::MachineConfig config_;
  web::PageRemote remote_;
  std::vector<fs::path> songs_;           // the list, as the last machine left it
  std::vector<fs::path> songs_at_start_;  // as it was when the PC was switched on
  std::vector<fs::path> added_;           // every song the page added, in order
  web::PagePlayList* list_ = nullptr;     // while the PC is on
  web::WebFrontend* frontend_ = nullptr;
  bool replaying_ = false;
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
