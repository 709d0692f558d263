// The oscilloscope: a trace of 100 dots, the sum of the eight voices' sample bytes under their
// playing positions, drawn over the backdrop in mode 13h. Called by the PC-timer handler.
#pragma once

// One frame: samples the voices through the card's ports, restores the pixels under the last
// frame's dots and draws the new ones.
void DrawScope();
