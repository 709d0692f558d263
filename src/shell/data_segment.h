// The program's one data segment: every global of the program, zero when the program starts.
// Each subsystem declares its own part; the segment is their union, reachable as `ds`.
#pragma once

#include "card/card_data.h"
#include "playback/playback_data.h"
#include "scope/scope_data.h"
#include "screens/screen_data.h"
#include "shell/shell_data.h"

struct DataSegment : ShellData, CardData, PlaybackData, ScreenData, ScopeData {};

extern DataSegment ds;

// Zeroes the whole data segment, as a program start finds it.
void ResetDataSegment();
