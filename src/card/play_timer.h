// The card's timer 2 as the play clock: an interrupt every 9.92 ms (31 steps of 320 us).
#pragma once

#include <cstdint>

// Timer 2's count: 256 - 0E1h = 31 steps.
inline constexpr uint8_t kPlayTimerCount = 0xE1;

// Starts timer 2 and unmasks every line of both interrupt controllers.
void StartPlayTimer();
// Ends a play-timer interrupt at the card and at both interrupt controllers.
void AckPlayTimer();
