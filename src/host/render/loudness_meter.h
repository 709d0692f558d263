// Loudness of a render as EBU R128 measures it (libebur128): the integrated loudness, the true
// peak, and the loudness of each 400 ms gating block (one every 100 ms), from which the loudness
// of several songs together is gated again exactly as of one. From them: ReplayGain's tags
// (a reference of -18 LUFS) and the gain that brings a song to a loudness without clipping.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gf1/audio_sink.h"

namespace host {

struct Loudness {
  double lufs = -70;           // integrated; -70 or less: silence
  double true_peak = 0;        // linear, 1.0 full scale
  std::vector<double> blocks;  // each gating block's loudness, LUFS
};

class LoudnessMeter : public gf1::AudioSink {
 public:
  explicit LoudnessMeter(uint32_t rate_hz);
  ~LoudnessMeter() override;
  LoudnessMeter(const LoudnessMeter&) = delete;
  LoudnessMeter& operator=(const LoudnessMeter&) = delete;

  void WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) override;
  // What the frames written so far measure.
  Loudness Measured() const;

 private:
  struct State;  // libebur128's
  std::unique_ptr<State> state_;
  uint32_t block_step_frames_;  // 100 ms
  uint32_t frames_in_step_ = 0;
  uint64_t steps_ = 0;
  std::vector<double> blocks_;
};

// The integrated loudness of these gating blocks (LUFS), gated as EBU R128 gates them: blocks
// under -70 LUFS left out, then those more than 10 LU under the mean of the rest.
double GatedLoudness(const std::vector<double>& blocks);

// The gain (dB) that brings `loudness` to `target_lufs`, and whether the true peak held it
// back: no gain lets the true peak pass full scale.
struct TargetGain {
  double gain_db = 0;
  bool limited = false;
};
TargetGain GainToward(const Loudness& loudness, double target_lufs);

// "REPLAYGAIN_TRACK_GAIN"/"_PEAK" (or ALBUM) for audio of `loudness` played at `gain_db`.
std::vector<std::pair<std::string, std::string>> ReplayGainFields(const char* scope,
                                                                  const Loudness& loudness,
                                                                  double gain_db);

}  // namespace host
