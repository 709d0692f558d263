// The program's lines on standard output, each ended by CR LF.
#pragma once

#include <cstdint>

// Writes text (ASCIIZ) and CR LF as one line through DOS.
void WriteLine(const char* text);
// Writes `length` bytes of text and CR LF as one line.
void WriteLine(const char* text, uint16_t length);
