// The demo song's instruments, synthesised: three looping voices and four one-shot drums.
#pragma once

#include <cstdint>
#include <vector>

#include "demo_song/module_writer.h"

namespace demo_song {

// Sample numbers, in the order MakeInstruments returns them.
enum Instrument : uint8_t {
  kPad,    // two detuned organ-like tones beating slowly against each other
  kLead,   // a bright saw-like tone with a soft attack
  kBass,   // a plucked saw whose upper harmonics die away into a round sustain
  kKick,   // a sine falling from about 160 Hz to 48 Hz
  kSnare,  // a short tone body under a burst of noise
  kHat,    // differentiated noise with a quick decay and a short tail
  kTom,    // a sine falling gently around 130 Hz
  kInstrumentCount,
};

std::vector<Sample> MakeInstruments();

}  // namespace demo_song
