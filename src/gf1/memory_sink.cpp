/*
 * Appends interleaved stereo samples to a growing buffer and remembers the latest rate.
 */
#include "gf1/memory_sink.h"

namespace gf1 {

void MemorySink::WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) {
  samples_.insert(samples_.end(), interleaved_stereo, interleaved_stereo + 2 * frames);
  rate_hz_ = rate_hz;
}

}  // namespace gf1
