// The card's settings from the ULTRASND environment variable, the start directory and the
// backdrop picture's path.
#pragma once

#include <cstdint>

// Fills BasePort, CardIrq, StartDirectory and BackdropPath and writes the port, IRQ and picture
// lines; 1 on success, 0 (after the two error lines) when ULTRASND is missing or empty.
uint8_t ReadCardSettings();

// The two settings lines begin with these, followed by the field as ULTRASND holds it.
inline constexpr char kPortLineLabel[] = "Port: ";
inline constexpr char kIrqLineLabel[] = "IRQ : ";

// Both take a length-prefixed string of up to 16 characters.
uint16_t ParseHexPort(const uint8_t* field);
uint16_t ParseDecimalIrq(const uint8_t* field);
