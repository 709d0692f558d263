// The page's play list: the songs added to the page, played one after the other through the
// player's own menus as `zunda a.669 b.669` plays them (host/menus/play_list.h), any of them on
// request; the last song plays on at the end. The next and previous songs (the host keys n and
// p, the page's buttons) go from the song the player has loaded, whoever loaded it, and the
// page is shown the list and that song.
//
// What the page asks of the list comes as the list's own commands (AddCommand, PlayCommand,
// ForgetCommand) through the session, which keeps them with the keys: a seek back replays them
// on a fresh machine, whose list is built again from the songs it began with. While it
// replays, the list tells the page nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/controls/song_watch.h"
#include "host/core/key_driver.h"
#include "host/menus/play_list.h"
#include "platform/machine.h"

namespace web {

class PagePlayList : public platform::Event, public host::KeyDriver {
 public:
  static constexpr platform::Nanoseconds kLookPeriod = 20'000'000;

  // songs: paths on drive_c, the list as the machine is switched on; added: every song the page
  // has added, in order (AddCommand's numbers). `replaying`: built again for a seek back.
  PagePlayList(platform::Machine& machine, const std::filesystem::path& drive_c,
               std::vector<std::filesystem::path> songs,
               const std::vector<std::filesystem::path>& added, bool replaying);
  ~PagePlayList() override;
  PagePlayList(const PagePlayList&) = delete;
  PagePlayList& operator=(const PagePlayList&) = delete;

  // The song added[added] joins the list; with `play` it plays unless a song of the list does.
  static uint32_t AddCommand(size_t added, bool play);
  // songs()[index] plays.
  static uint32_t PlayCommand(size_t index);
  // Every song leaves the list.
  static uint32_t ForgetCommand();

  void TypeKey(platform::KeyCode key) override;
  void NextSong() override { Step(1); }
  void PreviousSong() override { Step(-1); }
  void Quit() override { list_.Quit(); }
  void Command(uint32_t command) override;
  std::optional<host::ListPlace> place() const override;
  bool can_go_previous() const override { return !songs().empty(); }

  const std::vector<std::filesystem::path>& songs() const { return list_.songs(); }
  // The replay has reached the present: the page is shown the list again.
  void EndReplay() { replaying_ = false; }

  void Fire(platform::Nanoseconds due) override;

 private:
  void Play(size_t index);
  void Step(int by);
  std::optional<size_t> IndexOf(const std::filesystem::path& song) const;
  // The loaded song's place in the list.
  std::optional<size_t> LoadedIndex() const;

  platform::Machine& machine_;
  std::filesystem::path drive_c_;
  const std::vector<std::filesystem::path>& added_;
  host::PlayList list_;
  host::SongWatch watch_;
  std::optional<std::filesystem::path> loaded_;     // the song that plays, or played last
  std::optional<platform::Nanoseconds> loaded_at_;  // when its load ended
  bool at_intro_ = true;                            // no key has reached the player yet
  bool replaying_;
  std::vector<std::string> shown_songs_;
  int shown_loaded_ = -1;
  bool shown_ = false;
};

}  // namespace web
