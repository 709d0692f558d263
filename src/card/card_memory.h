// The card test and the card-memory transfers, run in the foreground.
#pragma once

#include <cstdint>

#include "card/card_data.h"
#include "platform/pc.h"

// A bus pause: seven reads of port 300h.
void CardDelay();

uint8_t DramPeek(uint16_t address_low, uint8_t address_high);
void DramPoke(uint16_t address_low, uint8_t address_high, uint8_t value);

// 1 when a card answers at GusPorts: card memory keeps AAh at 0 after 55h is written at 100h.
uint8_t DetectCard();

// Finds the installed card memory (CardMemorySize) after DetectCard has found the card, and
// writes silence into its last byte, SilentAddress(), which no sample upload ever reaches.
void MeasureCardMemory();
// A voice resting here plays silence: where samples with no data in the card point.
inline uint32_t SilentAddress() {
  return card_ds.CardMemorySize - 1;
}

// Stores count bytes from source at card memory address card_address, bit 7 of each flipped
// (unsigned 8-bit data becomes the card's two's complement). The source advances by offset only.
void UploadSampleBlock(pc::FarPtr source, uint16_t count, uint32_t card_address);
