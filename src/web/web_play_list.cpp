#include "web/web_play_list.h"

#include <algorithm>
#include <utility>

namespace web {

namespace fs = std::filesystem;

PagePlayList::PagePlayList(platform::Machine& machine, const fs::path& drive_c,
                           std::vector<fs::path>& songs)
    : machine_(machine),
      drive_c_(drive_c),
      kept_songs_(songs),
      list_(machine, drive_c, std::move(songs), false, host::PlayList::AtEnd::kPlayOn),
      loaded_watch_(machine) {
  machine_.scheduler().Schedule(this, machine_.now() + kLookPeriod);
}

PagePlayList::~PagePlayList() {
  machine_.scheduler().Cancel(this);
  kept_songs_ = list_.songs();
}

void PagePlayList::TypeKey(platform::KeyCode key) {
  const char c = static_cast<char>(key.ascii | 0x20);
  if (!songs().empty() && (c == host::PlayList::kSkipKey || c == host::PlayList::kPreviousKey)) {
    Step(c == host::PlayList::kPreviousKey ? -1 : 1);
    return;
  }
  at_intro_ = false;
  list_.TypeKey(key);
}

void PagePlayList::Command(const PageCommand& command) {
  switch (command.kind) {
    case PageCommand::Kind::kAddSong: {
      const fs::path song = command.text;
      std::optional<size_t> index = IndexOf(song);
      if (!index) {
        list_.Add(song);
        index = songs().size() - 1;
      }
      if (command.flag && !list_.running()) Play(*index);
      return;
    }
    case PageCommand::Kind::kPlay:
      if (const auto index = IndexOf(command.text)) Play(*index);
      return;
    case PageCommand::Kind::kNext:
      Step(1);
      return;
    case PageCommand::Kind::kPrevious:
      Step(-1);
      return;
    case PageCommand::Kind::kForget:
      list_.Clear();
      return;
    case PageCommand::Kind::kKey:
    case PageCommand::Kind::kRestart:
      return;
  }
}

void PagePlayList::Play(size_t index) {
  if (at_intro_) {
    at_intro_ = false;
    list_.Start(index);
  } else {
    list_.PlayFrom(index);
  }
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
  const auto next = static_cast<ptrdiff_t>(*current) + by;
  if (next >= static_cast<ptrdiff_t>(songs().size())) return;
  Play(static_cast<size_t>(std::max<ptrdiff_t>(next, 0)));
}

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
  if (auto song = loaded_watch_.Update()) {
    loaded_ = std::move(song);
    const std::string name = loaded_->lexically_relative(drive_c_).string();
    ShowLoadedSong(name);
    Announce("Playing " + name);
  }
  std::vector<std::string> names;
  names.reserve(songs().size());
  for (const fs::path& song : songs()) names.push_back(song.lexically_relative(drive_c_).string());
  const std::optional<size_t> loaded = LoadedIndex();
  const int loaded_index = loaded ? static_cast<int>(*loaded) : -1;
  if (shown_ && names == shown_songs_ && loaded_index == shown_loaded_) return;
  ShowPlayList(names, loaded_index);
  shown_songs_ = std::move(names);
  shown_loaded_ = loaded_index;
  shown_ = true;
}

}  // namespace web
