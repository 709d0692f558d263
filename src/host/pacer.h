// Live pacing: a machine event every few milliseconds of machine time that lets the host catch
// up. It polls the front-end's input, presents the display at the frame rate, and then waits:
// for the audio device to play the queue down to kAudioTarget when there is one (the audio
// clock sets the pace), else for the wall clock to reach the machine's time. An idle program
// (waiting for a key) therefore costs no CPU. While the machine may run ahead (a load with a
// silent card) it does not wait at all.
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
  static constexpr platform::Nanoseconds kAudioTarget = 30'000'000;
  static constexpr Clock::duration kFrameInterval = std::chrono::milliseconds(16);
  static constexpr Clock::duration kMaxLag = std::chrono::milliseconds(250);

  struct Hooks {
    std::function<void()> poll;     // every period
    std::function<void()> present;  // at most once a frame interval of wall time
    // Audio waiting for the device; empty: pace by the wall clock.
    std::function<platform::Nanoseconds()> audio_queued;
    // True when the machine may run ahead of real time for this period.
    std::function<bool()> may_run_ahead;
    // How the host waits; empty: this thread sleeps. A browser page hands control back to its
    // event loop here.
    std::function<void(Clock::duration)> sleep;
  };

  Pacer(platform::Machine& machine, Hooks hooks);
  ~Pacer() override;
  Pacer(const Pacer&) = delete;
  Pacer& operator=(const Pacer&) = delete;

  // Starts pacing from the machine's present time.
  void Start();
  void Fire(platform::Nanoseconds due) override;

 private:
  void WaitForAudio();
  void Sleep(Clock::duration duration);
  void Rebase(platform::Nanoseconds machine_time);

  platform::Machine& machine_;
  Hooks hooks_;
  Clock::time_point wall_origin_;
  platform::Nanoseconds machine_origin_ = 0;
  Clock::time_point next_frame_;
};

}  // namespace host
