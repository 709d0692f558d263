#include "host/menus/play_list.h"

#include <algorithm>
#include <utility>

#include "host/core/bios_keys.h"
#include "host/core/printable_text.h"
#include "host/menus/row_steps.h"
#include "host/menus/selector_route.h"
#include "screens/menu_bar.h"
#include "shared/shared_data.h"

namespace host {

namespace fs = std::filesystem;
using platform::KeyCode;

namespace {

using ServiceCall = platform::Machine::ServiceCall;

// The keys that move the menu bar from item `from` to item `to` the short way round.
std::vector<KeyCode> MoveBar(uint8_t from, uint8_t to) {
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

// The letter key `letter` (lower case), in either case.
bool IsLetterKey(KeyCode key, char letter) {
  const auto lower = static_cast<uint8_t>(letter);
  return key.ascii == lower || key.ascii == lower - 'a' + 'A';
}

}  // namespace

PlayList::PlayList(platform::Machine& machine, fs::path drive_c, std::vector<fs::path> songs,
                   PlayListOrder order, RefusalFn refused)
    : machine_(machine),
      drive_c_(std::move(drive_c)),
      songs_(std::move(songs)),
      order_(order),
      refused_(std::move(refused)),
      random_(order.seed),
      services_(machine),
      selector_watch_(
          machine.ListenToServices([this](const ServiceCall& call) { OnService(call); })),
      row_steps_(ListenToRowSteps(
          machine, [this](platform::Nanoseconds, const RowStep& step) { OnRowStep(step); })) {
  if (order_.shuffle) Shuffle();
}

PlayList::~PlayList() {
  typist_.reset();
  machine_.scheduler().Cancel(this);
}

void PlayList::Start() {
  // The intro key; then FILE, the item chosen at start, as if the main menu were left on it.
  machine_.scheduler().Schedule(this, machine_.now() + kLookPeriod);
  MoveOn(ShownScreen{PlayerScreen::kMainMenu, kMenuItemAtStart}, {*KeyByName("Space")});
}

void PlayList::TypeKey(KeyCode key) {
  if (IsLetterKey(key, kQuitKey)) {
    Quit();
    return;
  }
  if (IsLetterKey(key, kNextKey) || IsLetterKey(key, kPreviousKey)) {
    if (state_ != State::kOver) moves_ += IsLetterKey(key, kNextKey) ? 1 : -1;
    return;
  }
  if (state_ == State::kOver) {
    machine_.keyboard().Push(key);
    return;
  }
  if (state_ == State::kTyping) {
    if (held_.size() < platform::Keyboard::kCapacity) held_.push_back(key);
    return;
  }
  if (IsPageKey(key)) loop_.Rebase();
  machine_.keyboard().Push(key);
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

void PlayList::Look() {
  for (const ServiceCall& call : services_.calls()) {
    if (call.interrupt == ServiceCall::kDos) last_dos_function_ = call.function();
  }
  services_.calls().clear();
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
  if (!song_done_ || last_dos_function_ != ServiceCall::kConsoleInput ||
      !machine_.keyboard().empty()) {
    return;
  }
  const ShownScreen shown = RecognizeScreen(machine_);
  if (shown.screen == PlayerScreen::kMainMenu || shown.screen == PlayerScreen::kScope) {
    MoveOn(shown);
  }
}

void PlayList::TakeMoves() {
  if (moves_ == 0) return;
  const std::ptrdiff_t target = static_cast<std::ptrdiff_t>(current_) + moves_;
  moves_ = 0;
  next_song_ = static_cast<size_t>(
      std::clamp<std::ptrdiff_t>(target, 0, static_cast<std::ptrdiff_t>(songs_.size())));
  song_done_ = true;
}

void PlayList::Quit() {
  typist_.reset();
  held_.clear();
  state_ = State::kOver;
  machine_.keyboard().Push(platform::kCtrlBreak);
}

void PlayList::Shuffle() {
  const fs::path last = songs_.empty() ? fs::path{} : songs_[current_];
  std::shuffle(songs_.begin(), songs_.end(), random_);
  // A new round does not begin with the song that ended the one before.
  if (songs_.size() > 1 && songs_.front() == last) std::swap(songs_.front(), songs_.back());
}

void PlayList::Type(std::vector<KeyCode> keys, Next next) {
  state_ = State::kTyping;
  next_ = next;
  typed_ = false;
  typist_ = std::make_unique<KeyTypist>(
      machine_, std::move(keys), [this](platform::Nanoseconds) { typed_ = true; },
      KeyTypist::LastKey::kMayMakeNone);
  // The program waits for a key already, except at power-on.
  typist_->Start(started_);
  started_ = true;
}

void PlayList::Typed() {
  typist_.reset();
  switch (next_) {
    case Next::kCheckLoad: {
      if (shared_ds.SongLoaded == 0) {
        // The player refused the song: it leaves the list, and the selector is closed.
        refused_(PrintableText(songs_[current_].string()) +
                 ": the player's file selector did not load it");
        songs_.erase(songs_.begin() + static_cast<std::ptrdiff_t>(current_));
        next_song_ = current_;
        Type({KeyFor(kKeyEsc)}, Next::kMoveOn);
        return;
      }
      loop_.Rebase();
      song_done_ = false;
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
    case Next::kExit:
      state_ = State::kOver;
      return;
  }
}

void PlayList::MoveOn(const ShownScreen& shown, std::vector<KeyCode> keys) {
  uint8_t item = shown.menu_item;
  if (shown.screen == PlayerScreen::kScope) {
    keys.push_back(KeyFor(kKeyEsc));  // any key leaves SCOPE
    item = kMenuScope;
  }
  back_to_ = ShownScreen{shown.screen, item};
  while (!songs_.empty()) {
    if (next_song_ >= songs_.size()) {
      if (!order_.repeat) break;
      if (order_.shuffle) Shuffle();
      next_song_ = 0;
    }
    const fs::path& song = songs_[next_song_];
    std::string problem;
    const auto route =
        SelectorRoutes(drive_c_).Route(machine_.files().CurrentHostDirectory(), song, &problem);
    if (!route) {
      // The song is no longer where it was: it leaves the list.
      refused_(PrintableText(song.string()) +
               " cannot be loaded through the player's file selector now: " + problem);
      songs_.erase(songs_.begin() + static_cast<std::ptrdiff_t>(next_song_));
      continue;
    }
    current_ = next_song_++;
    Append(keys, MoveBar(item, kMenuFile));
    keys.push_back(KeyFor(kKeyEnter));
    Append(keys, *route);
    Type(std::move(keys), Next::kCheckLoad);
    return;
  }
  // After the last song, EXIT.
  Append(keys, MoveBar(item, kMenuExit));
  keys.push_back(KeyFor(kKeyEnter));
  Type(std::move(keys), Next::kExit);
}

void PlayList::Play() {
  state_ = State::kPlaying;
  song_held_ = shared_ds.SongLoaded;
}

void PlayList::OnService(const ServiceCall& call) {
  // Only the file selector's Enter on a file changes the program's flag of a held song while
  // the list plays: the user's load, whether it then succeeds or not.
  if (state_ == State::kPlaying && call.interrupt == ServiceCall::kDos &&
      shared_ds.SongLoaded != song_held_) {
    user_load_ = true;
  }
}

void PlayList::OnRowStep(const RowStep& step) {
  if (loop_.Step(step.order, step.row) && state_ == State::kPlaying) song_done_ = true;
}

}  // namespace host
