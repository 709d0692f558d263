#include "web/page_remote.h"

#include <utility>

#include "web/browser.h"

namespace web {

namespace {

// What the page shows changed: the position in whole seconds (as its seek bar and time show
// it), and the rest.
bool Changed(const host::PlayerStatus& now, const host::PlayerStatus& shown) {
  const auto second = [](platform::Nanoseconds time) {
    return time / platform::kNanosecondsPerSecond;
  };
  return now.playback != shown.playback || now.song != shown.song || now.length != shown.length ||
         now.muted != shown.muted || now.place != shown.place || now.seeks != shown.seeks ||
         second(now.position) != second(shown.position);
}

}  // namespace

void PageRemote::Exchange(host::PlayerControls& controls) {
  exchanged_();
  for (const Request& request : requests_) request(controls);
  requests_.clear();
  const host::PlayerStatus& status = controls.status();
  if (shown_once_ && !Changed(status, shown_)) return;
  shown_ = status;
  shown_once_ = true;
  changed_ = true;
}

void PageRemote::ShowChanges() {
  if (std::exchange(changed_, false)) ShowPlayerStatus(shown_);
}

}  // namespace web
