/*
 * Turns block loudnesses into one gated loudness, a loudness into the gain that reaches a target,
 * and both into ReplayGain fields. Averages are taken over energy, so each block goes from LUFS to
 * energy and the mean back again.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/render/loudness_meter.h"

namespace host {

namespace {

constexpr double kSilence = -70;
constexpr double kRelativeGate = -10;
constexpr double kReplayGainReference = -18;

// A block's mean square, K-weighted and summed over the channels, from its loudness.
double Energy(double lufs) {
  return std::pow(10.0, (lufs + 0.691) / 10);
}

double Lufs(double energy) {
  return -0.691 + 10 * std::log10(energy);
}

// For blocks at -20 and -30 the mean is -22.6, not -25. With no block above the gate the result is
// minus infinity.
double MeanLoudnessAbove(const std::vector<double>& blocks, double gate) {
  double sum = 0;
  size_t count = 0;
  for (const double block : blocks) {
    if (block <= gate) continue;
    sum += Energy(block);
    ++count;
  }
  return count == 0 ? -HUGE_VAL : Lufs(sum / static_cast<double>(count));
}

}  // namespace

double GatedLoudness(const std::vector<double>& blocks) {
  // With no block over -70, `relative` is minus infinity, the gate stays at -70 and the result is
  // -70.
  const double relative = MeanLoudnessAbove(blocks, kSilence) + kRelativeGate;
  const double gated = MeanLoudnessAbove(blocks, std::max(kSilence, relative));
  return std::isfinite(gated) ? gated : kSilence;
}

TargetGain GainToward(const Loudness& loudness, double target_lufs) {
  TargetGain gain{target_lufs - loudness.lufs, false};
  if (loudness.true_peak > 0) {
    // A peak of 0.8 leaves 1.94 dB, so a wanted +6 becomes 1.94, limited.
    const double headroom = -20 * std::log10(loudness.true_peak);
    if (gain.gain_db > headroom) gain = {headroom, true};
  }
  if (loudness.lufs <= kSilence) gain = {0, false};  // nothing to bring up
  return gain;
}

std::vector<std::pair<std::string, std::string>> ReplayGainFields(const char* scope,
                                                                  const Loudness& loudness,
                                                                  double gain_db) {
  char gain[32];
  char peak[32];
  // At -20 LUFS played at +3 dB this gives -1.00 dB.
  std::snprintf(gain, sizeof gain, "%.2f dB", kReplayGainReference - (loudness.lufs + gain_db));
  std::snprintf(peak, sizeof peak, "%.6f", loudness.true_peak * std::pow(10.0, gain_db / 20));
  const std::string prefix = std::string("REPLAYGAIN_") + scope;
  return {{prefix + "_GAIN", gain}, {prefix + "_PEAK", peak}};
}

}  // namespace host
