/*
 * Turns the card's 16-bit frames into floats at the output's rate and gathers them in batch_ until
 * Send hands them to the page. The batch and the page's queue together make held(), which limits
 * what WriteFrames takes and, less kMargin, is what queued() reports.
 */
#include "web/web_audio_sink.h"

#include <algorithm>

#include "web/browser.h"

namespace web {

namespace {

constexpr float kFullScale = 32768.0F;

}  // namespace

void WebAudioSink::WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) {
  // Checked once a call: its frames are dropped together or taken together, even past the limit.
  if (held() >= kMaxQueued) return;
  const size_t batched = batch_.size();
  const double output_hz = AudioRateHz();
  if (rate_hz == output_hz) {
    for (size_t i = 0; i < frames * 2; ++i) batch_.push_back(interleaved_stereo[i] / kFullScale);
  } else {
    // Output frames fall every `step` input frames; each lies between the previous input frame
    // (last_) and the next one.
    const double step = rate_hz / output_hz;
    for (size_t i = 0; i < frames; ++i) {
      const float next[2] = {interleaved_stereo[i * 2] / kFullScale,
                             interleaved_stereo[i * 2 + 1] / kFullScale};
      // From 22050 Hz to 44100 Hz step is 0.5: each input frame gives outputs at phases 0 and 0.5,
      // and phase_ ends at 0 again.
      for (; phase_ < 1.0; phase_ += step) {
        const auto t = static_cast<float>(phase_);
        batch_.push_back(last_[0] + (next[0] - last_[0]) * t);
        batch_.push_back(last_[1] + (next[1] - last_[1]) * t);
      }
      phase_ -= 1.0;
      last_[0] = next[0];
      last_[1] = next[1];
    }
  }
  taken_ += static_cast<int64_t>((batch_.size() - batched) / 2);
  if (batch_.size() >= kBatch * 2) Send();
}

void WebAudioSink::Send() {
  if (batch_.empty()) return;
  WriteAudio(batch_.data(), batch_.size() / 2);
  batch_.clear();
}

platform::Nanoseconds WebAudioSink::held() const {
  const double frames = static_cast<double>(batch_.size() / 2) + AudioQueuedFrames();
  return static_cast<platform::Nanoseconds>(frames * platform::kNanosecondsPerSecond /
                                            AudioRateHz());
}

platform::Nanoseconds WebAudioSink::queued() const {
  // With 80 ms held this gives 0, not -20 ms.
  return std::max<platform::Nanoseconds>(0, held() - kMargin);
}

}  // namespace web
