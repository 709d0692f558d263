// The card's timer 2 as the play clock: an interrupt every 9.92 ms (31 steps of 320 us).
#pragma once

// Starts timer 2 and unmasks every line of both interrupt controllers.
void StartPlayTimer();
// Ends a play-timer interrupt at the card and at both interrupt controllers.
void AckPlayTimer();
