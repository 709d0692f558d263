// The page's controls of the player as a remote of the session (host/controls/player_controls.h):
// its buttons (pause, the seek bar, the channels' mutes, next and previous) and the list's own
// commands come as requests, carried out at the session's next exchange; what plays (position,
// length, pause, mutes, the list's place) goes back to the page when it changes, at the next
// ShowChanges: the front-end's next present, with the status line, so that the page lays
// itself out once for both.
#pragma once

#include <functional>
#include <vector>

#include "host/controls/player_controls.h"

namespace web {

class PageRemote : public host::PlayerRemote {
 public:
  using Request = std::function<void(host::PlayerControls&)>;

  // `exchanged`: called at the start of each exchange (the machine stands in the present).
  explicit PageRemote(std::function<void()> exchanged) : exchanged_(std::move(exchanged)) {}

  void Ask(Request request) { requests_.push_back(std::move(request)); }
  void Exchange(host::PlayerControls& controls) override;
  void ShowChanges();

 private:
  std::function<void()> exchanged_;
  std::vector<Request> requests_;
  host::PlayerStatus shown_;
  bool shown_once_ = false;
  bool changed_ = false;  // shown_ is yet to be shown
};

}  // namespace web
