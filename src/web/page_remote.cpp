#include "web/page_remote.h"

#include <cstdlib>

#include "web/browser.h"

namespace web {

namespace {

// The position is told again when it has moved this much (the page's seek bar counts seconds).
constexpr platform::Nanoseconds kPositionStep = 250'000'000;

// What the page shows changed: all but the position, which moves on by itself.
bool Changed(const host::PlayerStatus& now, const host::PlayerStatus& shown) {
  return now.playback != shown.playback || now.song != shown.song || now.length != shown.length ||
         now.muted != shown.muted || now.place != shown.place || now.seeks != shown.seeks ||
         std::llabs(now.position - shown.position) >= kPositionStep;
}

}  // namespace

void PageRemote::Exchange(host::PlayerControls& controls) {
  exchanged_();
  for (const Request& request : requests_) request(controls);
  requests_.clear();
  const host::PlayerStatus& status = controls.status();
  if (shown_once_ && !Changed(status, shown_)) return;
  ShowPlayerStatus(status);
  shown_ = status;
  shown_once_ = true;
}

}  // namespace web
