// Where the card's output frames go: 16-bit stereo, interleaved left then right, at the card's
// mixing rate. A sink is called from the emulation thread only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gf1 {

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  virtual void WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) = 0;
};

}  // namespace gf1
