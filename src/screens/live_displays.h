// The live main-screen displays, drawn by the PC-timer handler while a song plays: the channel
// level bars, the pattern view with each channel's sample name, and the position box.
//
// They write text page 1 directly, cell by cell (the screen primitives belong to the
// foreground), and only inside the fields that the main screen image leaves for them.
#pragma once

#include <array>
#include <cstdint>

// Interrupt 08h: chains the PC timer handler found at start-up, draws by DisplayMode (the live
// displays on kDisplayMainScreen, the scope every eleventh tick on kDisplayScope) while the
// player runs, then ends the interrupt at the master controller.
void DisplayTimerHandler();

// Paints the eight level bars from ChannelLevels and shrinks each by one cell.
void DrawChannelBars();
// Redraws the ten pattern lines around RowOffset when it differs from ShownRow or OrderIndex
// differs from ShownOrder. Runs before DrawPosition, which updates ShownOrder.
void DrawPatternView();
// The 13 name bytes of SampleInfo[sample] as the characters of channel's name field.
void DrawSampleName(uint8_t sample, uint8_t channel);
// Redraws the order and pattern numbers and the progress bar when OrderIndex differs from
// ShownOrder.
void DrawPosition();

// Three-character names of the 64 slot notes: "C-1" .. "B-5", then "???" twice and blanks twice.
using NoteName = std::array<uint8_t, 3>;
extern const std::array<NoteName, 64> NoteNames;
