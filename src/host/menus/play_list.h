// Songs named on the command line, played one after the other through the player's own menus,
// as a user at the keyboard would: the intro key, FILE, the way to the song in the selector,
// Enter. Each song plays once through (loop_watch.h), then the next is loaded the same way from
// the main menu, or from SCOPE, which is left and entered again; while the user is in another
// screen the song plays on until they come back. After the last song the player leaves through
// EXIT, or the list starts again (repeat), in a new order when it is shuffled.
//
// The user's keys go through TypeKey: they are held back while the list types; PgUp and PgDn
// make the song's position count afresh. The host's own keys (host_keys.h), which never reach
// the program, come as calls: n the next song, p the one before, q the end of the player
// through its own shutdown (as Ctrl-Break at a key wait does). A song the player does not load is
// left out with one line, and the list goes on.
//
// A song the user loads through FILE ends the list: the player is theirs from then on. The list
// learns it from the program's own state: while the list's song plays, the program's flag of a
// held song changes only when its file selector takes Enter on a file (it releases the song
// held, and holds the one it loads).
//
// A list that lives on with its player (the web page's) takes songs as they come, plays any of
// them on request, and leaves its last song playing at the end; q is not its key.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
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

class PlayList : public platform::Event, public KeyDriver {
 public:
  static constexpr platform::Nanoseconds kLookPeriod = 5'000'000;

  // After the last song: the player leaves through EXIT, or the last song plays on.
  enum class AtEnd { kExit, kPlayOn };

  // One line for the user: a song left out, and why.
  using RefusalFn = std::function<void(const std::string&)>;

  // songs: host paths inside drive_c. The list watches the row steps and the DOS calls. Until
  // Start, the user's keys go to the player.
  PlayList(platform::Machine& machine, std::filesystem::path drive_c,
           std::vector<std::filesystem::path> songs, bool repeat, AtEnd at_end = AtEnd::kExit);
  ~PlayList() override;
  PlayList(const PlayList&) = delete;
  PlayList& operator=(const PlayList&) = delete;

  // Before Start: the songs in a random order from `seed`, each round of a repeated list anew.
  void Shuffle(uint64_t seed);
  // Where the lines about songs left out go (nowhere until one is given).
  void OnRefusal(RefusalFn refused) { refused_ = std::move(refused); }

  // Starts at the intro, which the list's key leaves: songs()[first] is loaded first.
  void Start(size_t first = 0);
  void TypeKey(platform::KeyCode key) override;
  // What the host's keys n, p and q do (KeyDriver): the next song of the list, after the last EXIT
  // (or the first again when it repeats); the song before, on the first that one again from its
  // start; the end of the player through its own shutdown. Several of n and p before the list has
  // taken them move on or back by that many songs.
  void NextSong() override;
  void PreviousSong() override;
  void Quit() override;
  std::optional<ListPlace> place() const override;
  bool can_go_previous() const override { return place().has_value(); }
  // True while the list drives the player.
  bool running() const { return state_ != State::kOver; }

  // A song at the end of the list, as the constructor takes them.
  void Add(std::filesystem::path song);
  // After Start: songs()[index] is the next song, loaded at once from the main menu or SCOPE
  // (once the keys the list types have gone in), or when the user is back at the main menu. A
  // list that had ended, or that the user took over, drives the player again.
  void PlayFrom(size_t index);
  // Forgets every song: the one playing plays on, and the list ends.
  void Clear();
  const std::vector<std::filesystem::path>& songs() const { return songs_; }
  // The song the list loaded last, while it is in songs().
  std::optional<size_t> current() const { return current_; }

  void Fire(platform::Nanoseconds due) override;

 private:
  enum class State {
    kTyping,   // the list's keys go in
    kPlaying,  // a song of the list plays
    kOver,     // not started, after the last song, EXIT or q, or the user took over
  };
  // What follows when the program has taken the keys.
  enum class Next {
    kCheckLoad,  // see whether the song loaded, then go back to where the user was
    kPlay,
    kMoveOn,  // load the next song
    kEnd,     // the list is over (the program ends after EXIT)
  };

  // Takes in the DOS calls since the last look.
  void ReadServices();
  // The calls since the last look, and what follows from them.
  void Look();
  void Type(std::vector<platform::KeyCode> keys, Next next);
  void Typed();
  // The list's song plays: the user's keys go to the program.
  void Play();
  // From the main menu (item chosen) or SCOPE, after `keys`: the next song, or the end after
  // the last.
  void MoveOn(const ShownScreen& shown, std::vector<platform::KeyCode> keys = {});
  // The song the user's n and p lead to, from the one loaded last.
  void TakeMoves();
  // The songs in a new random order that does not begin with the one loaded last.
  void Reorder();
  void OnRowStep(const RowStep& step);
  void OnService(const platform::Machine::ServiceCall& call);
  // Takes songs_[index] out of the list; the next song is the one after it.
  void Forget(size_t index);

  platform::Machine& machine_;
  std::filesystem::path drive_c_;
  std::vector<std::filesystem::path> songs_;
  bool repeat_;
  AtEnd at_end_;
  std::optional<std::mt19937_64> shuffle_;  // the random order's source, when shuffled
  RefusalFn refused_ = [](const std::string&) {};
  std::optional<size_t> current_;  // the song loaded last
  size_t next_song_ = 0;           // the song to load next
  std::optional<size_t> jump_;     // PlayFrom's song, taken when the typing is done
  State state_ = State::kOver;
  Next next_ = Next::kPlay;
  std::unique_ptr<KeyTypist> typist_;
  bool typed_ = false;      // the typist's keys are all taken
  ShownScreen back_to_;     // where the user was before the list changed the song
  bool song_done_ = false;  // played once through, or left by n or p
  int moves_ = 0;           // songs forward (n) less songs back (p), not yet taken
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
