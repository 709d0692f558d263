/*
 * Samples the screen from a scheduler event that renews itself until destruction.
 */
#include "web/screen_sampler.h"

namespace web {

ScreenSampler::ScreenSampler(platform::Machine& machine, WebFrontend& frontend)
    : machine_(machine), frontend_(frontend) {
  machine_.scheduler().Schedule(this, machine_.now() + kPeriod);
}

ScreenSampler::~ScreenSampler() {
  machine_.scheduler().Cancel(this);
}

void ScreenSampler::Fire(platform::Nanoseconds due) {
  // Counted from due, not now(), so a late call delays no later sample.
  machine_.scheduler().Schedule(this, due + kPeriod);
  frontend_.Sample(machine_);
}

}  // namespace web
