// The machine times at which the page's screen is sampled (WebFrontend::Sample): every
// kPeriod, evenly in the song's time whatever slices the machine runs in.
#pragma once

#include "platform/machine.h"
#include "web/web_frontend.h"

namespace web {

class ScreenSampler : public platform::Event {
 public:
  // Ten frames a second while a song plays (the program's live displays change 42.6 times a
  // second): a frame costs the browser more than the machine does, its upload and a composite
  // of the page, about a fifth of a percent of a core for each frame a second.
  static constexpr platform::Nanoseconds kPeriod = 100'000'000;

  ScreenSampler(platform::Machine& machine, WebFrontend& frontend);
  ~ScreenSampler() override;
  ScreenSampler(const ScreenSampler&) = delete;
  ScreenSampler& operator=(const ScreenSampler&) = delete;

  void Fire(platform::Nanoseconds due) override;

 private:
  platform::Machine& machine_;
  WebFrontend& frontend_;
};

}  // namespace web
