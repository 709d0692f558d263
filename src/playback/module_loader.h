// The 669 loader: header, sample directory and patterns into PC memory, sample data into card
// memory, in one pass over the file named by SongFileName.
#pragma once

// True when the song is loaded; false leaves nothing taken (file closed, blocks freed).
bool LoadModule();
// Gives back the pattern blocks of the loaded song.
void FreePatterns();
