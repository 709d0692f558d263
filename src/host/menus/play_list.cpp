#include "host/menus/play_list.h"

#include <algorithm>
#include <utility>

#include "host/core/bios_keys.h"
#include "host/menus/row_steps.h"
#include "host/menus/selector_route.h"
#include "screens/menu_bar.h"

namespace host {

namespace fs = std::filesystem;
using platform::KeyCode;

namespace {

using ServiceCall = platform::Machine::ServiceCall;

constexpr uint8_t kSetVideoMode = 0x00;
constexpr uint8_t kOpenFile = 0x3D;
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
                   bool repeat)
    : machine_(machine),
      drive_c_(std::move(drive_c)),
      songs_(std::move(songs)),
      repeat_(repeat),
      video_mode_(machine.vga().mode()),
      services_(machine),
      row_steps_(ListenToRowSteps(
          machine, [this](platform::Nanoseconds, const RowStep& step) { OnRowStep(step); })) {}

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
  if (state_ == State::kOver || songs_.empty()) return std::nullopt;
  return ListPlace{std::min(current_, songs_.size() - 1), songs_.size()};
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
  if (user_load) {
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
  if (!song_done_ || last_dos_function_ != ServiceCall::kConsoleInput ||
      !machine_.keyboard().empty()) {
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
  // The program waits for a key already, except at power-on.
  typist_->Start(started_);
  started_ = true;
}

void PlayList::Typed() {
  typist_.reset();
  switch (next_) {
    case Next::kCheckLoad: {
      const ShownScreen shown = RecognizeScreen(machine_);
      if (shown.screen == PlayerScreen::kFileSelector) {
        // The player refused the song: it leaves the list, and the selector is closed.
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
      if (!repeat_) break;
      next_song_ = 0;
    }
    platform::DosFileSystem files(drive_c_, machine_.files().CurrentHostDirectory());
    const auto route = SelectorRoute(files, drive_c_, songs_[next_song_]);
    if (!route) {
      // The song is no longer where it was: it leaves the list.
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

void PlayList::OnRowStep(const RowStep& step) {
  if (loop_.Step(step.order, step.row) && state_ == State::kPlaying) song_done_ = true;
}

}  // namespace host
