// The interrupt controllers' masks and the PC timer's rate, taken over at start-up and given back
// at exit. All four run with interrupts disabled.
#pragma once

void SaveIrqMasks();
void RestoreIrqMasks();
// Channel 0 divisor 6D60h (28,000): about 42.61 interrupts a second.
void SetDisplayTimerRate();
// Divisor 0, counted as 65,536: the standard 18.2 interrupts a second.
void RestoreTimerRate();
