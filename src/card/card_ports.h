// The card's port set, derived from its jumpered base port.
#pragma once

#include <cstdint>

// Fills GusPorts from the base port (2x0h).
void FillGusPorts(uint16_t base);
