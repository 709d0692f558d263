// The page's play list: the songs added to the page, played one after the other through the
// player's own menus as `zunda a.669 b.669` plays them (host/menus/play_list.h), any of them on
// request, the next and previous on the host keys n and p; the last song plays on at the end.
// The page is shown the list and the song the player has loaded, whoever loaded it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/core/key_driver.h"
#include "host/menus/loaded_song.h"
#include "host/menus/play_list.h"
#include "platform/machine.h"
#include "web/browser.h"

namespace web {

class PagePlayList : public platform::Event, public host::KeyDriver {
 public:
  static constexpr platform::Nanoseconds kLookPeriod = 20'000'000;

  // songs: paths on drive_c, which the list takes and gives back, as they are then, when it
  // ends with its machine. The machine has just been switched on.
  PagePlayList(platform::Machine& machine, const std::filesystem::path& drive_c,
               std::vector<std::filesystem::path>& songs);
  ~PagePlayList() override;
  PagePlayList(const PagePlayList&) = delete;
  PagePlayList& operator=(const PagePlayList&) = delete;

  void TypeKey(platform::KeyCode key) override;
  // kAddSong, kPlay, kNext, kPrevious, kForget.
  void Command(const PageCommand& command);
  const std::vector<std::filesystem::path>& songs() const { return list_.songs(); }

  void Fire(platform::Nanoseconds due) override;

 private:
  void Play(size_t index);
  void Step(int by);
  std::optional<size_t> IndexOf(const std::filesystem::path& song) const;
  // The loaded song's place in the list.
  std::optional<size_t> LoadedIndex() const;

  platform::Machine& machine_;
  std::filesystem::path drive_c_;
  std::vector<std::filesystem::path>& kept_songs_;
  host::PlayList list_;
  host::LoadedSongWatch loaded_watch_;
  std::optional<std::filesystem::path> loaded_;
  bool at_intro_ = true;  // no key has reached the player yet
  std::vector<std::string> shown_songs_;
  int shown_loaded_ = -1;
  bool shown_ = false;
};

}  // namespace web
