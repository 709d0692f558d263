/*
 * Plays songs by typing keys into the running player and watching what the program does in answer.
 * Callbacks for DOS calls, row steps and finished typing just note what happened; Fire wakes at
 * intervals, and Look acts on the notes. A song change passes through MoveOn, Type, Typed and
 * Play: the keys go in, SongLoaded tells whether the song was taken, and the menu bar returns to
 * where it stood. n, p and PlayFrom work by setting next_song_, which MoveOn then loads.
 */
#include "host/menus/play_list.h"

#include <algorithm>
#include <utility>

#include "host/core/bios_keys.h"
#include "host/core/shown_name.h"
#include "host/menus/row_steps.h"
#include "host/menus/selector_route.h"
#include "platform/service_functions.h"
#include "screens/menu_bar.h"
#include "shared/shared_data.h"

namespace host {

namespace fs = std::filesystem;
using platform::KeyCode;

namespace {

using ServiceCall = platform::Machine::ServiceCall;

using platform::dos_function::kConsoleInput;

// The keys that move the menu bar from item `from` to item `to` the short way round.
std::vector<KeyCode> MoveBar(uint8_t from, uint8_t to) {
  // Adding kMenuItems keeps the dividend from going negative. With 8 items, say, item 1 to item 7
  // is 6 steps right or 2 left, so left wins; a tie goes right, and equal items give no keys.
  const int right = (to - from + kMenuItems) % kMenuItems;
  const int left = (from - to + kMenuItems) % kMenuItems;
  return right <= left ? std::vector<KeyCode>(right, KeyFor(kKeyRight))
                       : std::vector<KeyCode>(left, KeyFor(kKeyLeft));
}

void Append(std::vector<KeyCode>& keys, const std::vector<KeyCode>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
}

bool IsPageKey(KeyCode key) {
  return key == KeyFor(kKeyPgUp) || key == KeyFor(kKeyPgDn);
}

}  // namespace

PlayList::PlayList(platform::Machine& machine, fs::path drive_c, std::vector<fs::path> songs,
                   bool repeat, AtEnd at_end)
    : machine_(machine),
      drive_c_(std::move(drive_c)),
      songs_(std::move(songs)),
      repeat_(repeat),
      at_end_(at_end),
      services_(machine),
      selector_watch_(
          machine.ListenToServices([this](const ServiceCall& call) { OnService(call); })),
      row_steps_(ListenToRowSteps(
          machine, [this](platform::Nanoseconds, const RowStep& step) { OnRowStep(step); })) {}

PlayList::~PlayList() {
  // The typist's callback and the scheduled event both point at this list, so neither may outlive
  // it.
  typist_.reset();
  machine_.scheduler().Cancel(this);
}

void PlayList::Shuffle(uint64_t seed) {
  shuffle_.emplace(seed);
  Reorder();
}

void PlayList::Reorder() {
  // A copy of the path, since the index means another song after the shuffle. When no song is
  // current it is empty and equals none, so nothing is swapped.
  const std::optional<fs::path> last =
      current_ ? std::optional<fs::path>(songs_[*current_]) : std::nullopt;
  std::shuffle(songs_.begin(), songs_.end(), *shuffle_);
  current_.reset();
  // A new round does not begin with the song that ended the one before.
  if (songs_.size() > 1 && songs_.front() == last) std::swap(songs_.front(), songs_.back());
}

void PlayList::Start(size_t first) {
  // Whether the program waits for its intro key already.
  ReadServices();
  // The intro key; then FILE, the item chosen at start, as if the main menu were left on it.
  machine_.scheduler().Schedule(this, machine_.now() + kLookPeriod);
  next_song_ = first;
  MoveOn(ShownScreen{PlayerScreen::kMainMenu, kMenuItemAtStart}, {*KeyByName("Space")});
}

void PlayList::Add(fs::path song) {
  songs_.push_back(std::move(song));
}

void PlayList::PlayFrom(size_t index) {
  if (index >= songs_.size()) return;
  jump_ = index;
  if (state_ != State::kOver) return;
  // What the player did while the list was over is the user's.
  ReadServices();
  user_load_ = false;
  Play();
  machine_.scheduler().Schedule(this, machine_.now() + kLookPeriod);
}

void PlayList::Clear() {
  songs_.clear();
  current_.reset();
  jump_.reset();
  next_song_ = 0;
  // While keys are being typed the state stays: Typed finishes the load without a current song,
  // and MoveOn later finds the list empty and ends it.
  if (state_ == State::kPlaying) state_ = State::kOver;
}

void PlayList::TypeKey(KeyCode key) {
  if (state_ == State::kOver) {
    machine_.keyboard().Push(key);
    return;
  }
  if (state_ == State::kTyping) {
    // Mixed into the list's keys, the user's would steer the menus elsewhere. They wait in order;
    // those beyond the keyboard's capacity are dropped.
    if (held_.size() < platform::Keyboard::kCapacity) held_.push_back(key);
    return;
  }
  // A page key may jump back in the song; without the fresh start that step would count as the
  // song's end.
  if (IsPageKey(key)) loop_.Rebase();
  machine_.keyboard().Push(key);
}

std::optional<ListPlace> PlayList::place() const {
  if (state_ == State::kOver || !current_) return std::nullopt;
  return ListPlace{*current_, songs_.size()};
}

void PlayList::Fire(platform::Nanoseconds due) {
  Look();
  if (state_ == State::kOver) {
    while (!held_.empty()) {
      machine_.keyboard().Push(held_.front());
      held_.pop_front();
    }
    return;
  }
  machine_.scheduler().Schedule(
      this, due + (state_ == State::kTyping ? KeyTypist::kPollPeriod : kLookPeriod));
}

void PlayList::ReadServices() {
  for (const ServiceCall& call : services_.calls()) {
    if (call.interrupt == ServiceCall::kDos) last_dos_function_ = call.function();
  }
  services_.calls().clear();
}

void PlayList::Look() {
  ReadServices();
  if (state_ == State::kOver) return;
  if (user_load_) {
    state_ = State::kOver;
    return;
  }
  if (state_ == State::kTyping) {
    if (typed_) Typed();
    return;
  }
  while (!held_.empty() && state_ == State::kPlaying) {
    const KeyCode key = held_.front();
    held_.pop_front();
    TypeKey(key);
  }
  TakeMoves();
  if (jump_) {
    next_song_ = *jump_;
    jump_.reset();
    song_done_ = true;
  }
  // song_done_ stays set when a test fails, so later looks try again until the program waits for a
  // key, with none pending, at the main menu or in SCOPE.
  if (!song_done_ || last_dos_function_ != kConsoleInput || !machine_.keyboard().empty()) {
    return;
  }
  const ShownScreen shown = RecognizeScreen(machine_);
  if (shown.screen == PlayerScreen::kMainMenu || shown.screen == PlayerScreen::kScope) {
    MoveOn(shown);
  }
}

void PlayList::TakeMoves() {
  if (moves_ == 0 || state_ != State::kPlaying) return;
  // Without a song loaded last (it was left out), from between the one before and the next.
  const std::ptrdiff_t from = current_ ? static_cast<std::ptrdiff_t>(*current_)
                                       : static_cast<std::ptrdiff_t>(next_song_) - 1;
  // With index 4 of 10 songs loaded, two n give 6 and five p give 0. The upper bound is the size
  // itself, which MoveOn reads as past the end: it ends the list or starts it again.
  next_song_ = static_cast<size_t>(
      std::clamp<std::ptrdiff_t>(from + moves_, 0, static_cast<std::ptrdiff_t>(songs_.size())));
  moves_ = 0;
  song_done_ = true;
}

void PlayList::NextSong() {
  if (state_ != State::kOver) ++moves_;
}

void PlayList::PreviousSong() {
  if (state_ != State::kOver) --moves_;
}

void PlayList::Quit() {
  typist_.reset();
  held_.clear();
  state_ = State::kOver;
  machine_.keyboard().Push(platform::kCtrlBreak);
}

void PlayList::Type(std::vector<KeyCode> keys, Next next) {
  state_ = State::kTyping;
  next_ = next;
  typed_ = false;
  // The callback only sets typed_; the next Look calls Typed, which destroys the typist and so
  // must not run inside it.
  typist_ = std::make_unique<KeyTypist>(
      machine_, std::move(keys), [this](platform::Nanoseconds) { typed_ = true; },
      KeyTypist::LastKey::kMayMakeNone);
  typist_->Start(last_dos_function_ == kConsoleInput);
}

void PlayList::Typed() {
  typist_.reset();
  switch (next_) {
    case Next::kCheckLoad: {
      if (shared_ds.SongLoaded == 0) {
        // The player refused the song: it leaves the list, and the selector is closed.
        if (current_) {
          refused_(ShownName(songs_[*current_]) + ": the player's file selector did not load it");
          Forget(*current_);
        }
        Type({KeyFor(kKeyEsc)}, Next::kMoveOn);
        return;
      }
      loop_.Rebase();
      song_done_ = false;
      // The bar stands on FILE after a load. If the user was there too, there is nothing to type
      // and the song plays at once; for SCOPE, Enter opens it again.
      std::vector<KeyCode> keys = MoveBar(kMenuFile, back_to_.menu_item);
      if (back_to_.screen == PlayerScreen::kScope) keys.push_back(KeyFor(kKeyEnter));
      if (!keys.empty()) {
        Type(std::move(keys), Next::kPlay);
        return;
      }
      Play();
      return;
    }
    case Next::kPlay:
      Play();
      return;
    case Next::kMoveOn: {
      const ShownScreen shown = RecognizeScreen(machine_);
      if (shown.screen == PlayerScreen::kMainMenu || shown.screen == PlayerScreen::kScope) {
        MoveOn(shown);
      } else {
        Play();  // moves on when the player is back at its main menu
        song_done_ = true;
      }
      return;
    }
    case Next::kEnd:
      state_ = State::kOver;
      return;
  }
}

void PlayList::MoveOn(const ShownScreen& shown, std::vector<KeyCode> keys) {
  uint8_t item = shown.menu_item;
  const bool scope = shown.screen == PlayerScreen::kScope;
  if (scope) item = kMenuScope;
  back_to_ = ShownScreen{shown.screen, item};
  // Each pass either types a load and returns, drops a song or leaves the loop, so it ends even
  // when a repeated list holds no loadable song.
  while (!songs_.empty()) {
    if (next_song_ >= songs_.size()) {
      if (!repeat_) break;
      if (shuffle_) Reorder();
      next_song_ = 0;
    }
    const fs::path& song = songs_[next_song_];
    std::string problem;
    const auto route =
        SelectorRoutes(drive_c_).Route(machine_.files().CurrentHostDirectory(), song, &problem);
    if (!route) {
      // The song is no longer where it was: it leaves the list.
      refused_(ShownName(song) +
               " cannot be loaded through the player's file selector now: " + problem);
      // song refers into songs_, so the message is built before the erase. next_song_ keeps its
      // value and now names the following song.
      Forget(next_song_);
      continue;
    }
    // Set before the load is known to succeed, so that Typed can name a refused song and drop it.
    current_ = next_song_++;
    if (scope) keys.push_back(KeyFor(kKeyEsc));  // any key leaves SCOPE
    Append(keys, MoveBar(item, kMenuFile));
    keys.push_back(KeyFor(kKeyEnter));
    Append(keys, *route);
    Type(std::move(keys), Next::kCheckLoad);
    return;
  }
  if (at_end_ == AtEnd::kExit) {
    if (scope) keys.push_back(KeyFor(kKeyEsc));
    Append(keys, MoveBar(item, kMenuExit));
    keys.push_back(KeyFor(kKeyEnter));
  }
  if (keys.empty()) {
    state_ = State::kOver;
    return;
  }
  Type(std::move(keys), Next::kEnd);
}

void PlayList::Forget(size_t index) {
  songs_.erase(songs_.begin() + static_cast<std::ptrdiff_t>(index));
  next_song_ = index;
  // An empty optional compares less than any index, so these tests leave it alone. Forgetting 2
  // turns a current_ of 4 into 3; a jump_ of 2 stays and names the song that moved up, unless the
  // list now ends there.
  if (current_ == index) current_.reset();
  if (current_ > index) --*current_;
  if (jump_ > index) --*jump_;
  if (jump_ >= songs_.size()) jump_.reset();
}

void PlayList::Play() {
  state_ = State::kPlaying;
  song_held_ = shared_ds.SongLoaded;
}

// Checked at the service calls rather than at the look, because the flag can drop and return to
// its old value between two looks. The list's own loads change it in kTyping, which does not
// count.
void PlayList::OnService(const ServiceCall& call) {
  // Only the file selector's Enter on a file changes the program's flag of a held song while
  // the list plays: the user's load, whether it then succeeds or not.
  if (state_ == State::kPlaying && call.interrupt == ServiceCall::kDos &&
      shared_ds.SongLoaded != song_held_) {
    user_load_ = true;
  }
}

void PlayList::OnRowStep(const RowStep& step) {
  // Step comes first in the condition so that the position is recorded in the other states too.
  if (loop_.Step(step.order, step.row) && state_ == State::kPlaying) song_done_ = true;
}

}  // namespace host
