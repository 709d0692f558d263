/*
 * Feeds stereo frames to libebur128 and, beside its running measures, collects the loudness of
 * each gating block. Measured only reads this state, so it can be called between writes and the
 * measuring goes on.
 */
#include "host/render/loudness_meter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace host {

struct LoudnessMeter::State {
  ebur128_state* meter;
};

LoudnessMeter::LoudnessMeter(uint32_t rate_hz)
    : state_(std::make_unique<State>(
          State{ebur128_init(2, rate_hz, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK)})),
      block_step_frames_(rate_hz / 10) {
  // When this throws, the destructor does not run, so libebur128 is never asked to destroy a null
  // state.
  if (state_->meter == nullptr) throw std::runtime_error("the loudness meter cannot start");
}

LoudnessMeter::~LoudnessMeter() {
  ebur128_destroy(&state_->meter);
}

// The frames go in a step of 100 ms at a time, so that after each step from the fourth on the
// momentary loudness is the gating block that has just ended.
void LoudnessMeter::WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t) {
  while (frames > 0) {
    // Stops at the step's end: at 44100 Hz a step is 4410 frames, so with 4000 in it, 1000 new
    // ones go in as 410 and 590.
    const size_t taken = std::min<size_t>(frames, block_step_frames_ - frames_in_step_);
    if (ebur128_add_frames_short(state_->meter, interleaved_stereo, taken) != EBUR128_SUCCESS) {
      throw std::runtime_error("the loudness meter failed");
    }
    interleaved_stereo += 2 * taken;
    frames -= taken;
    frames_in_step_ += static_cast<uint32_t>(taken);
    if (frames_in_step_ < block_step_frames_) continue;
    frames_in_step_ = 0;
    // Fewer than four steps do not fill 400 ms; one second gives 7 blocks.
    if (++steps_ < 4) continue;
    double momentary = 0;
    ebur128_loudness_momentary(state_->meter, &momentary);
    blocks_.push_back(momentary);
  }
}

Loudness LoudnessMeter::Measured() const {
  Loudness loudness;
  double global = 0;
  // A loudness that is not finite leaves the default of -70, silence.
  if (ebur128_loudness_global(state_->meter, &global) == EBUR128_SUCCESS && std::isfinite(global)) {
    loudness.lufs = global;
  }
  for (unsigned channel = 0; channel < 2; ++channel) {
    double peak = 0;
    ebur128_true_peak(state_->meter, channel, &peak);
    loudness.true_peak = std::max(loudness.true_peak, peak);
  }
  loudness.blocks = blocks_;
  return loudness;
}

}  // namespace host
