// The song's own screens: the song panel of the main screen and the sample-information screen.
// Both run in the foreground while DisplayMode is 0.
#pragma once

#include <cstdint>

// The song text: three lines of 36 characters.
inline constexpr uint8_t kSongLines = 3;
inline constexpr uint8_t kSongLineBytes = 36;

// Draws the main screen afresh with the song's text, signature and counts. The position box
// and the pattern view are drawn in full again on the next display tick.
void ShowSongPanel();

// With screen image 2 on the page: the file name, the song text, the statistics and the
// sample list, which Up and Down scroll until Esc.
void SampleInfoScreen();
// The 20 lines of the sample list from SampleListTop.
void DrawSampleList();
