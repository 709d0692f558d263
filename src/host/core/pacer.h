// Live pacing: a machine event every few milliseconds of machine time that lets the host catch
// up. It polls the front-end's input, presents the display at the frame rate, and waits only
// now and then, so that the host wakes for the audio, the screen or a key and not every period:
//
//   - With an audio device (the audio clock sets the pace) the machine fills the device's
//     queue to kAudioHigh, then waits until the device has played it down to kAudioLow.
//   - Without one, it runs up to kRunAhead ahead of the wall clock, then waits for the clock.
//   - While the machine may run ahead (a load with a silent card) it does not wait at all.
//
// A wait ends early when the front-end has input; the period in which keys arrive does not
// wait, and the next one presents the display, so that the program's answer shows at once (so
// does the period after one that ran ahead: the end of a load shows before the next wait).
// An idle program (waiting for a key) therefore costs next to no CPU.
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
  static constexpr platform::Nanoseconds kAudioHigh = 45'000'000;
  static constexpr platform::Nanoseconds kAudioLow = 20'000'000;
  static constexpr Clock::duration kRunAhead = std::chrono::milliseconds(20);
  static constexpr Clock::duration kFrameInterval = std::chrono::milliseconds(16);
  static constexpr Clock::duration kMaxLag = std::chrono::milliseconds(250);

  struct Hooks {
    // Every period; true when the user typed or asked for something.
    std::function<bool()> poll;
    std::function<void()> present;  // at most once a frame interval of wall time
    // Audio waiting for the device; empty: pace by the wall clock.
    std::function<platform::Nanoseconds()> audio_queued;
    // True when the machine may run ahead of real time for this period.
    std::function<bool()> may_run_ahead;
    // How the host waits, up to the time given and less when input arrives; empty: this
    // thread sleeps. A browser page hands control back to its event loop here.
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
  void Sleep(Clock::duration time);
  void Rebase(platform::Nanoseconds machine_time);

  platform::Machine& machine_;
  Hooks hooks_;
  Clock::time_point wall_origin_;
  platform::Nanoseconds machine_origin_ = 0;
  Clock::time_point next_frame_;
  bool present_next_ = false;
};

}  // namespace host
