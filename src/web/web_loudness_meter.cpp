// The page's loudness meter: there is no libebur128 in the page, so a render that would measure
// loudness (ReplayGain tags, a normalised level; Render WAV asks for neither) is refused.
#include <stdexcept>

#include "host/render/loudness_meter.h"

namespace host {

struct LoudnessMeter::State {};

LoudnessMeter::LoudnessMeter(uint32_t /*rate_hz*/) : block_step_frames_(0) {
  throw std::runtime_error("the web page measures no loudness");
}

LoudnessMeter::~LoudnessMeter() = default;

void LoudnessMeter::WriteFrames(const int16_t* /*interleaved_stereo*/, size_t /*frames*/,
                                uint32_t /*rate_hz*/) {}

Loudness LoudnessMeter::Measured() const {
  return {};
}

}  // namespace host
