// An audio sink that counts the frames it is given and drops them: the card mixes every frame
// as it would for a listener, and nothing else costs time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gf1/audio_sink.h"

namespace bench {

class DroppingSink : public gf1::AudioSink {
 public:
  void WriteFrames(const int16_t*, size_t frames, uint32_t) override { frames_ += frames; }
  size_t frames() const { return frames_; }

 private:
  size_t frames_ = 0;
};

}  // namespace bench
