// Songs named on the command line, played one after the other through the player's own menus,
// as a user at the keyboard would: the intro key, FILE, the way to the song in the selector,
// Enter. Each song plays once through (loop_watch.h), then the next is loaded the same way from
// the main menu, or from SCOPE, which is left and entered again; while the user is in another
// screen the song plays on until they come back. After the last song the player leaves through
// EXIT, or the list starts again (repeat).
//
// The user's keys go through TypeKey: they are held back while the list types, PgUp and PgDn
// make the song's position count afresh; NextSong moves on to the next song. A song
// the user loads through FILE ends the list: the player is theirs from then on. The list sees
// that load as the program's opening of a file while the VGA is in text mode (the backdrop is
// opened only in mode 13h).
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "host/core/key_driver.h"
#include "host/menus/key_typist.h"
#include "host/menus/loop_watch.h"
#include "host/menus/player_screen.h"
#include "platform/machine.h"
#include "playback/row_trace.h"

namespace host {

class PlayList : public platform::Event, public KeyDriver {
 public:
  static constexpr platform::Nanoseconds kLookPeriod = 5'000'000;

  // songs: host paths inside drive_c, the first in the program's start directory. The list
  // watches the row steps and the DOS calls.
  PlayList(platform::Machine& machine, std::filesystem::path drive_c,
           std::vector<std::filesystem::path> songs, bool repeat);
  ~PlayList() override;
  PlayList(const PlayList&) = delete;
  PlayList& operator=(const PlayList&) = delete;

  // Starts: the first song is loaded from the intro on.
  void Start();
  void TypeKey(platform::KeyCode key) override;
  void NextSong() override { skip_ = true; }
  std::optional<ListPlace> place() const override;
  // True while the list drives the player.
  bool running() const { return state_ != State::kOver; }

  void Fire(platform::Nanoseconds due) override;

 private:
  enum class State {
    kTyping,   // the list's keys go in
    kPlaying,  // a song of the list plays
    kOver,     // after EXIT, or the user took over
  };
  // What follows when the program has taken the keys.
  enum class Next {
    kCheckLoad,  // see whether the song loaded, then go back to where the user was
    kPlay,
    kMoveOn,  // load the next song
    kExit,    // the program ends
  };

  // The DOS and BIOS calls since the last look, and what follows from them.
  void Look();
  void Type(std::vector<platform::KeyCode> keys, Next next);
  void Typed();
  // From the main menu (item chosen) or SCOPE, after `keys`: the next song, or EXIT after the
  // last.
  void MoveOn(const ShownScreen& shown, std::vector<platform::KeyCode> keys = {});
  void OnRowStep(const RowStep& step);

  platform::Machine& machine_;
  std::filesystem::path drive_c_;
  std::vector<std::filesystem::path> songs_;
  bool repeat_;
  size_t current_ = 0;    // the song loaded last
  size_t next_song_ = 0;  // the song to load next
  State state_ = State::kTyping;
  Next next_ = Next::kPlay;
  std::unique_ptr<KeyTypist> typist_;
  bool typed_ = false;      // the typist's keys are all taken
  ShownScreen back_to_;     // where the user was before the list changed the song
  bool song_done_ = false;  // played once through, or skipped
  bool skip_ = false;       // the user asked for the next song
  bool started_ = false;    // the first keys are typed
  LoopWatch loop_;
  std::deque<platform::KeyCode> held_;
  uint8_t video_mode_;
  uint8_t last_dos_function_ = 0;
  platform::ServiceLog services_;
  platform::Subscription row_steps_;  // last: it ends before what it reaches
};

}  // namespace host
