#include "web/web_audio_sink.h"

#include "web/browser.h"

namespace web {

namespace {

constexpr float kFullScale = 32768.0F;

}  // namespace

void WebAudioSink::WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) {
  const double output_hz = AudioRateHz();
  converted_.clear();
  if (rate_hz == output_hz) {
    converted_.resize(frames * 2);
    for (size_t i = 0; i < frames * 2; ++i) converted_[i] = interleaved_stereo[i] / kFullScale;
  } else {
    // Output frames fall every `step` input frames; each lies between the previous input frame
    // (last_) and the next one.
    const double step = rate_hz / output_hz;
    for (size_t i = 0; i < frames; ++i) {
      const float next[2] = {interleaved_stereo[i * 2] / kFullScale,
                             interleaved_stereo[i * 2 + 1] / kFullScale};
      for (; phase_ < 1.0; phase_ += step) {
        const auto t = static_cast<float>(phase_);
        converted_.push_back(last_[0] + (next[0] - last_[0]) * t);
        converted_.push_back(last_[1] + (next[1] - last_[1]) * t);
      }
      phase_ -= 1.0;
      last_[0] = next[0];
      last_[1] = next[1];
    }
  }
  if (!converted_.empty()) WriteAudio(converted_.data(), converted_.size() / 2);
}

platform::Nanoseconds WebAudioSink::queued() const {
  return static_cast<platform::Nanoseconds>(AudioQueuedFrames() * platform::kNanosecondsPerSecond /
                                            AudioRateHz());
}

}  // namespace web
