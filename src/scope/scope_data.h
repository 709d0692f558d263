// The scope: the BMP backdrop and the oscilloscope drawn over it in mode 13h. Its globals, its
// part of the data segment.
#pragma once

#include <cstdint>

// Mode 13h's 320 x 200 pixels, a byte each, from A000:0000.
inline constexpr uint16_t kScreenSegment = 0xA000;

struct ScopeDot {
  uint16_t offset;  // into A000h
  uint8_t colour;   // the colour the dot covered
};

struct ScopeData {
  uint8_t ScopeColour;
  uint8_t BackdropPalette[768];  // red, green, blue of 0..63, by colour index

  // Read buffers of LoadBackdrop.
  uint8_t BackdropHeader[54];
  uint8_t BackdropByte;
  uint8_t BackdropBlock[2048];

  uint8_t ScopeVoice;
  uint8_t ScopeTrace[100];
  ScopeDot ScopeDots[100];
};

extern ScopeData scope_ds;
