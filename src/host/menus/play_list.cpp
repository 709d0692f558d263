#include "host/menus/play_list.h"

#include <algorithm>
#include <utility>

#include "host/core/bios_keys.h"
#include "host/menus/row_steps.h"
#include "host/menus/selector_route.h"
#include "platform/service_functions.h"
#include "screens/menu_bar.h"

namespace host {

namespace fs = std::filesystem;
using platform::KeyCode;

namespace {

using ServiceCall = platform::Machine::ServiceCall;

using platform::bios_video_function::kSetVideoMode;
using platform::dos_function::kConsoleInput;
using platform::dos_function::kOpenFile;
constexpr uint8_t kGraphicsMode = 0x13;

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

}  // namespace

PlayList::PlayList(platform::Machine& machine, fs::path drive_c, std::vector<fs::path> songs,
                   bool repeat, AtEnd at_end)
    : machine_(machine),
      drive_c_(std::move(drive_c)),
      songs_(std::move(songs)),
      repeat_(repeat),
      at_end_(at_end),
      video_mode_(machine.vga().mode()),
      services_(machine),
      row_steps_(ListenToRowSteps(
          machine, [this](platform::Nanoseconds, const RowStep& step) { OnRowStep(step); })) {}

PlayList::~PlayList() {
  typist_.reset();
  machine_.scheduler().Cancel(this);
}

void PlayList::Start(size_t first) {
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
  state_ = State::kPlaying;
  machine_.scheduler().Schedule(this, machine_.now() + kLookPeriod);
}

void PlayList::Clear() {
  songs_.clear();
  current_.reset();
  jump_.reset();
  next_song_ = 0;
  if (state_ == State::kPlaying) state_ = State::kOver;
}

void PlayList::TypeKey(KeyCode key) {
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

bool PlayList::ReadServices() {
  bool user_load = false;
  for (const ServiceCall& call : services_.calls()) {
    const uint8_t function = call.function();
    if (call.interrupt == ServiceCall::kBiosVideo && function == kSetVideoMode) {
      video_mode_ = static_cast<uint8_t>(call.ax & 0x7F);
    } else if (call.interrupt == ServiceCall::kDos) {
      last_dos_function_ = function;
      if (function == kOpenFile && video_mode_ != kGraphicsMode && state_ == State::kPlaying) {
        user_load = true;
      }
    }
  }
  services_.calls().clear();
  return user_load;
}

void PlayList::Look() {
  if (ReadServices()) {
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
  if (skip_) {
    skip_ = false;
    song_done_ = true;
  }
  if (jump_) {
    next_song_ = *jump_;
    jump_.reset();
    song_done_ = true;
  }
  if (!song_done_ || last_dos_function_ != kConsoleInput || !machine_.keyboard().empty()) {
    return;
  }
  const ShownScreen shown = RecognizeScreen(machine_);
  if (shown.screen == PlayerScreen::kMainMenu || shown.screen == PlayerScreen::kScope) {
    MoveOn(shown);
  }
}

void PlayList::Type(std::vector<KeyCode> keys, Next next) {
  state_ = State::kTyping;
  next_ = next;
  typed_ = false;
  typist_ = std::make_unique<KeyTypist>(
      machine_, std::move(keys), [this](platform::Nanoseconds) { typed_ = true; },
      KeyTypist::LastKey::kMayMakeNone);
  typist_->Start(last_dos_function_ == kConsoleInput);
}

void PlayList::Typed() {
  typist_.reset();
  switch (next_) {
    case Next::kCheckLoad: {
      const ShownScreen shown = RecognizeScreen(machine_);
      if (shown.screen == PlayerScreen::kFileSelector) {
        // The player refused the song: it leaves the list, and the selector is closed.
        if (current_) Forget(*current_);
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
      state_ = State::kPlaying;
      return;
    }
    case Next::kPlay:
      state_ = State::kPlaying;
      return;
    case Next::kMoveOn: {
      const ShownScreen shown = RecognizeScreen(machine_);
      if (shown.screen == PlayerScreen::kMainMenu || shown.screen == PlayerScreen::kScope) {
        MoveOn(shown);
      } else {
        state_ = State::kPlaying;  // moves on when the player is back at its main menu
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
  while (!songs_.empty()) {
    if (next_song_ >= songs_.size()) {
      if (!repeat_) break;
      next_song_ = 0;
    }
    platform::DosFileSystem files(drive_c_, machine_.files().CurrentHostDirectory());
    const auto route = SelectorRoute(files, drive_c_, songs_[next_song_]);
    if (!route) {
      // The song is no longer where it was: it leaves the list.
      Forget(next_song_);
      continue;
    }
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
  if (current_ == index) current_.reset();
  if (current_ > index) --*current_;
  if (jump_ > index) --*jump_;
  if (jump_ >= songs_.size()) jump_.reset();
}

void PlayList::OnRowStep(const RowStep& step) {
  if (loop_.Step(step.order, step.row) && state_ == State::kPlaying) song_done_ = true;
}

}  // namespace host
