/*
 * Turns requests packed into 32-bit commands into calls on list_, and tells the page what came of
 * them. Keys, commands and steps go straight to list_, while a scheduler event that renews itself
 * every 20 ms looks at watch_ for a newly loaded song. That look fills loaded_, from which steps
 * and place() work, and shows the page what changed unless a replay is under way.
 */
#include "web/web_play_list.h"

#include <algorithm>
#include <utility>

#include "web/browser.h"

namespace web {

namespace fs = std::filesystem;

namespace {

// A command: its kind in the top four bits, the play flag, a number in the low 24.
enum : uint32_t { kAdd = 1, kPlay = 2, kForget = 3 };
constexpr uint32_t kPlayFlag = 1u << 27;
constexpr uint32_t kNumber = (1u << 24) - 1;

// Encode(kAdd, 5, true) gives 0x18000005: kind 1 on top, the flag in bit 27, then 5. A number
// above 24 bits loses its upper bits.
uint32_t Encode(uint32_t kind, size_t number, bool play = false) {
  return kind << 28 | (play ? kPlayFlag : 0) | (static_cast<uint32_t>(number) & kNumber);
}

}  // namespace

PagePlayList::PagePlayList(platform::Machine& machine, const fs::path& drive_c,
                           std::vector<fs::path> songs, const std::vector<fs::path>& added,
                           bool replaying)
    : machine_(machine),
      drive_c_(drive_c),
      added_(added),
      list_(machine, drive_c, std::move(songs), false, host::PlayList::AtEnd::kPlayOn),
      watch_(machine),
      replaying_(replaying) {
  machine_.scheduler().Schedule(this, machine_.now() + kLookPeriod);
}

PagePlayList::~PagePlayList() {
  // The scheduler holds a bare pointer to this object, and a look is pending between calls of
  // Fire.
  machine_.scheduler().Cancel(this);
}

uint32_t PagePlayList::AddCommand(size_t added, bool play) {
  return Encode(kAdd, added, play);
}

uint32_t PagePlayList::PlayCommand(size_t index) {
  return Encode(kPlay, index);
}

uint32_t PagePlayList::ForgetCommand() {
  return Encode(kForget, 0);
}

void PagePlayList::TypeKey(platform::KeyCode key) {
  at_intro_ = false;
  list_.TypeKey(key);
}

void PagePlayList::Command(uint32_t command) {
  const size_t number = command & kNumber;
  switch (command >> 28) {
    case kAdd: {
      // The number counts in added_, not in the list, so it still names the same song after the
      // list is cleared.
      if (number >= added_.size()) return;
      const fs::path& song = added_[number];
      std::optional<size_t> index = IndexOf(song);
      if (!index) {
        list_.Add(song);
        index = songs().size() - 1;
      }
      if ((command & kPlayFlag) != 0 && !list_.running()) Play(*index);
      return;
    }
    case kPlay:
      if (number < songs().size()) Play(number);
      return;
    case kForget:
      list_.Clear();
      return;
    default:
      return;
  }
}

void PagePlayList::Play(size_t index) {
  // At the intro the list types the key that leaves it.
  if (at_intro_ && !list_.running()) {
    list_.Start(index);
  } else {
    list_.PlayFrom(index);
  }
  at_intro_ = false;
}

// The song `by` places from the one loaded (the first when none of the list's is).
void PagePlayList::Step(int by) {
  if (songs().empty()) return;
  const std::optional<size_t> loaded = LoadedIndex();
  const std::optional<size_t> current = loaded ? loaded : list_.current();
  if (!current) {
    Play(0);
    return;
  }
  // Signed, so that a step back from 0 gives -1, which becomes 0 and plays the first song again; a
  // step past the last song does nothing.
  const auto next = static_cast<ptrdiff_t>(*current) + by;
  if (next >= static_cast<ptrdiff_t>(songs().size())) return;
  Play(static_cast<size_t>(std::max<ptrdiff_t>(next, 0)));
}

std::optional<host::ListPlace> PagePlayList::place() const {
  if (const std::optional<size_t> loaded = LoadedIndex()) {
    return host::ListPlace{*loaded, songs().size()};
  }
  return list_.place();
}

// Searched by path at each call, so a cleared list or a loaded song from outside it gives no
// index.
std::optional<size_t> PagePlayList::LoadedIndex() const {
  return loaded_ ? IndexOf(*loaded_) : std::nullopt;
}

std::optional<size_t> PagePlayList::IndexOf(const fs::path& song) const {
  const auto found = std::find(songs().begin(), songs().end(), song);
  if (found == songs().end()) return std::nullopt;
  return static_cast<size_t>(found - songs().begin());
}

void PagePlayList::Fire(platform::Nanoseconds due) {
  machine_.scheduler().Schedule(this, due + kLookPeriod);
  // Compares load times, not paths, so loading the same song again counts as new; the empty
  // loaded_at_ differs from any time.
  const bool new_song = watch_.song() && watch_.song()->time != loaded_at_;
  if (new_song) {
    loaded_ = watch_.song()->path;
    loaded_at_ = watch_.song()->time;
  }
  // loaded_ is already up to date here, so steps replayed from the log start from the right song.
  if (replaying_) return;
  if (new_song) {
    const std::string name = loaded_->lexically_relative(drive_c_).string();
    ShowLoadedSong(name);
    Announce("Playing " + name);
  }
  std::vector<std::string> names;
  names.reserve(songs().size());
  for (const fs::path& path : songs()) names.push_back(path.lexically_relative(drive_c_).string());
  const std::optional<size_t> loaded = LoadedIndex();
  const int loaded_index = loaded ? static_cast<int>(*loaded) : -1;
  // Without shown_, an empty list would equal the initial values and never be sent.
  if (shown_ && names == shown_songs_ && loaded_index == shown_loaded_) return;
  ShowPlayList(names, loaded_index);
  shown_songs_ = std::move(names);
  shown_loaded_ = loaded_index;
  shown_ = true;
}

}  // namespace web
