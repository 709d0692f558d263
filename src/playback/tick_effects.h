// The per-tick effects: portamento up and down, tone portamento and vibrato.
#pragma once

#include <cstdint>

void ApplyTickEffects();

// PitchAdjust for VibratoTable entry `entry` (a signed byte) at depth 0..15: the entry times the
// depth, scaled down by 16; a negative product lowers the pitch by its magnitude.
uint16_t VibratoOffset(uint8_t entry, uint8_t depth);
