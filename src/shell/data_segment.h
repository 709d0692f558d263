// The program's one data segment: every global of the program, zero when the program starts, in
// parts that each subsystem declares for itself: shared_ds (shared/shared_data.h), card_ds,
// playback_ds, scope_ds, screen_ds and shell_ds (each in its folder's *_data.h).
#pragma once

// Zeroes the whole data segment, as a program start finds it.
void ResetDataSegment();
