// Live pacing: a machine event every few milliseconds of machine time that lets the host catch
// up: it polls the front-end's input, presents the display at the frame rate, and sleeps until
// the wall clock reaches the machine's time, so the machine runs at the speed of the real thing
// and an idle program (waiting for a key) costs no CPU.
//
// When the machine falls behind (a slow host), the pacer does not race to catch up later: after
// kMaxLag it takes the present as the new origin.
#pragma once

#include <chrono>
#include <functional>

#include "platform/machine.h"

namespace host {

class Pacer : public platform::Event {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr platform::Nanoseconds kPeriod = 5'000'000;
  static constexpr Clock::duration kFrameInterval = std::chrono::milliseconds(16);
  static constexpr Clock::duration kMaxLag = std::chrono::milliseconds(250);

  // poll runs every period; present at most once a frame interval of wall time.
  Pacer(platform::Machine& machine, std::function<void()> poll, std::function<void()> present);
  ~Pacer() override;
  Pacer(const Pacer&) = delete;
  Pacer& operator=(const Pacer&) = delete;

  // Starts pacing from the machine's present time.
  void Start();
  void Fire(platform::Nanoseconds due) override;

 private:
  platform::Machine& machine_;
  std::function<void()> poll_;
  std::function<void()> present_;
  Clock::time_point wall_origin_;
  platform::Nanoseconds machine_origin_ = 0;
  Clock::time_point next_frame_;
};

}  // namespace host
