// The sequencer, driven by the card's play-timer interrupt: counts ticks, plays a row every
// TempoTicks[Tempo] + 1 ticks and steps through the patterns and the order list.
#pragma once

// The card's interrupt handler. With the player halted it only acknowledges.
void PlayTimerHandler();
// One row step: plays the row at OrderIndex and RowOffset and moves the position on.
void AdvanceRow();
