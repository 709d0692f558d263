// The 669 loader: header, sample directory and patterns into PC memory, sample data into card
// memory, in one pass over the file named by SongFileName.
#pragma once

#include <cstdint>

#include "playback/playback_data.h"

// A header the loader takes: counts inside the tables, at least one pattern, a first order
// entry naming a loaded pattern, and a file of file_size bytes long enough for the records and
// patterns.
bool IsPlayableHeader(const ModuleHeaderRecord& header, uint32_t file_size);

// The order entries the song plays: those before the first end mark or the first entry naming a
// pattern the header does not count. LastOrder is one less.
uint8_t PlayableOrderCount(const ModuleHeaderRecord& header);

// True when the song is loaded; false leaves nothing taken (file closed, blocks freed).
bool LoadModule();
// Gives back the pattern blocks of the loaded song.
void FreePatterns();
