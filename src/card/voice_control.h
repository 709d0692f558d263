// The voice operations of the sequencer. Channel n plays on voice n; each operation works on
// the channel named by CurrentChannel and its ChannelState record.
#pragma once

#include <cstdint>

// The frequency control register value for a pitch and a sign-and-magnitude adjust: below 80h
// raises by adjust x 10 units, from 80h lowers by (adjust AND 7Fh) x 10, never below 0; then
// divided by 12.
uint16_t FrequencyControlValue(uint16_t frequency, uint16_t pitch_adjust);

// Polls of the ramp-end bit after which RampVolume gives up waiting. The longest ramp at rate
// 3Fh is 4095 / 63 = 65 volume updates, one a frame: 3.3 ms even at 32 voices (51.2 us a
// frame), about 1700 polls at two bus cycles each. The limit is ten times that, so only a card
// that never ends its ramp (held in reset, absent) reaches it.
inline constexpr uint32_t kRampPollLimit = 16384;

// Slides the selected voice from its current volume towards target's high byte; with AntiClick
// set, waits for the card to end the slide (at most kRampPollLimit polls).
void RampVolume(uint16_t target);

// Restarts the channel's voice on its sample at its pitch and ramps it to its volume.
void StartNote();
// Rewrites the channel's pitch only.
void RetuneChannel();
// Ramps the channel's voice to its volume.
void SetChannelVolume();
