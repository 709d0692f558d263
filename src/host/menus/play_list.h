// Songs named on the command line, played one after the other through the player's own menus,
// as a user at the keyboard would: the intro key, FILE, the way to the song in the selector,
// Enter. Each song plays once through (loop_watch.h), then the next is loaded the same way from
// the main menu, or from SCOPE, which is left and entered again; while the user is in another
// screen the song plays on until they come back. After the last song the player leaves through
// EXIT, or the list starts again (repeat), in a new order when it is shuffled.
//
// The user's keys go through TypeKey: they are held back while the list types; the host's own
// keys never reach the program: n moves on to the next song, p back to the one before, q ends
// the player through its own shutdown (as Ctrl-Break at a key wait does). PgUp and PgDn make the
// song's position count afresh. A song the player does not load is left out with one line, and
// the list goes on.
//
// A song the user loads through FILE ends the list: the player is theirs from then on. The list
// learns it from the program's own state: while the list's song plays, the program's flag of a
// held song changes only when its file selector takes Enter on a file (it releases the song
// held, and holds the one it loads).
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/core/key_driver.h"
#include "host/menus/key_typist.h"
#include "host/menus/loop_watch.h"
#include "host/menus/player_screen.h"
#include "platform/machine.h"
#include "playback/row_trace.h"

namespace host {

struct PlayListOrder {
  bool repeat = false;   // the list starts again after its last song
  bool shuffle = false;  // each round in a random order
  uint64_t seed = 0;     // of the shuffle
};

class PlayList : public platform::Event, public KeyDriver {
 public:
  static constexpr platform::Nanoseconds kLookPeriod = 5'000'000;
  // The host's keys, in either case: the next song, the one before, the end of the player.
  static constexpr char kNextKey = 'n';
  static constexpr char kPreviousKey = 'p';
  static constexpr char kQuitKey = 'q';

  // One line for the user: a song left out, and why.
  using RefusalFn = std::function<void(const std::string&)>;

  // songs: host paths inside drive_c. The list watches the row steps and the DOS calls.
  PlayList(platform::Machine& machine, std::filesystem::path drive_c,
           std::vector<std::filesystem::path> songs, PlayListOrder order, RefusalFn refused);
  ~PlayList() override;
  PlayList(const PlayList&) = delete;
  PlayList& operator=(const PlayList&) = delete;

  // Starts: the first song is loaded from the intro on.
  void Start();
  void TypeKey(platform::KeyCode key) override;
  // True while the list drives the player.
  bool running() const { return state_ != State::kOver; }

  void Fire(platform::Nanoseconds due) override;

 private:
  enum class State {
    kTyping,   // the list's keys go in
    kPlaying,  // a song of the list plays
    kOver,     // after EXIT or q, or the user took over
  };
  // What follows when the program has taken the keys.
  enum class Next {
    kCheckLoad,  // see whether the song loaded, then go back to where the user was
    kPlay,
    kMoveOn,  // load the next song
    kExit,    // the program ends
  };

  // The DOS calls since the last look, and what follows from them.
  void Look();
  void Type(std::vector<platform::KeyCode> keys, Next next);
  void Typed();
  // From the main menu (item chosen) or SCOPE, after `keys`: the next song, or EXIT after the
  // last.
  void MoveOn(const ShownScreen& shown, std::vector<platform::KeyCode> keys = {});
  // The song the user's n and p lead to, from the one that plays.
  void TakeMoves();
  void Quit();
  void Shuffle();
  // The list's song plays: the user's keys go to the program.
  void Play();
  void OnRowStep(const RowStep& step);
  void OnService(const platform::Machine::ServiceCall& call);

  platform::Machine& machine_;
  std::filesystem::path drive_c_;
  std::vector<std::filesystem::path> songs_;  // in play order
  PlayListOrder order_;
  RefusalFn refused_;
  std::mt19937_64 random_;
  size_t current_ = 0;    // the song loaded last
  size_t next_song_ = 0;  // the song to load next
  State state_ = State::kTyping;
  Next next_ = Next::kPlay;
  std::unique_ptr<KeyTypist> typist_;
  bool typed_ = false;      // the typist's keys are all taken
  ShownScreen back_to_;     // where the user was before the list changed the song
  bool song_done_ = false;  // played once through, or left by n or p
  int moves_ = 0;           // songs forward (n) less songs back (p), not yet taken
  bool started_ = false;    // the first keys are typed
  uint8_t song_held_ = 0;   // the program's SongLoaded when the list's song began to play
  bool user_load_ = false;  // the user's Enter on a file changed it
  LoopWatch loop_;
  std::deque<platform::KeyCode> held_;
  uint8_t last_dos_function_ = 0;
  platform::ServiceLog services_;
  platform::Subscription selector_watch_;
  platform::Subscription row_steps_;  // last: it ends before what it reaches
};

}  // namespace host
