// The page's controls of the player as a remote of the session (host/controls/player_controls.h):
// its buttons (pause, the seek bar, the channels' mutes, next and previous) and the list's own
// commands come as requests, carried out at the session's next exchange; what plays (position,
// length, pause, mutes, the list's place) goes back to the page when it changes.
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

 private:
  std::function<void()> exchanged_;
  std::vector<Request> requests_;
  host::PlayerStatus shown_;
  bool shown_once_ = false;
};

}  // namespace web
