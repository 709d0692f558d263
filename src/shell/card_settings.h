// The card's settings from the ULTRASND environment variable, the start directory and the
// backdrop picture's path.
#pragma once

#include <cstdint>

// Fills BasePort, CardIrq, StartDirectory and BackdropPath and writes the port, IRQ and picture
// lines; 1 on success, 0 (after the two error lines) when ULTRASND is missing or empty.
uint8_t ReadCardSettings();

// Both take a length-prefixed string of up to 16 characters.
uint16_t ParseHexPort(const uint8_t* field);
uint16_t ParseDecimalIrq(const uint8_t* field);

// The base port and CardIrq that ReadCardSettings takes from an ULTRASND value (a length-prefixed
// string, the variable's first 16 characters), for a host that checks them before the start.
struct UltrasndSettings {
  uint16_t base_port;
  uint8_t card_irq;
};
UltrasndSettings ParseUltrasnd(const uint8_t* value);
