// The program: start-up, the main menu until EXIT, and shutdown. Ends through DOS with exit
// code 0 on every path.
#pragma once

#include <cstdint>

[[noreturn]] void ProgramMain();

// Vector of each IRQ line, 0 for a line that has none.
extern const uint8_t IrqVectorTable[16];
