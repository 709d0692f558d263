#include "scope/backdrop.h"

#include <cstring>

#include "hardware/pc_ports.h"
#include "platform/pc.h"
#include "scope/scope_data.h"
#include "shared/shared_data.h"

namespace {

constexpr uint16_t kSignature = 0x4D42;  // "BM"
constexpr uint16_t kPixelDataOffset = 54 + 256 * 4;
constexpr uint16_t kWidth = 320;
constexpr uint16_t kHeight = 200;
constexpr uint16_t kBitsPerPixel = 8;

constexpr int kColours = 256;
constexpr uint8_t kBlackPalette[3 * kColours] = {};

uint16_t HeaderWord(unsigned offset) {
  return static_cast<uint16_t>(scope_ds.BackdropHeader[offset] | scope_ds.BackdropHeader[offset + 1]
                                                                     << 8);
}

bool HeaderFits() {
  return HeaderWord(0) == kSignature && HeaderWord(10) == kPixelDataOffset &&
         HeaderWord(18) == kWidth && HeaderWord(22) == kHeight && HeaderWord(28) == kBitsPerPixel;
}

// All 256 colour registers from index 0, three 6-bit values each, in one burst with
// interrupts off.
void LoadColours(const uint8_t* palette) {
  pc::InterruptsOff guard;
  pc::OutByte(pc_ports::kDacWriteIndex, 0);
  for (int i = 0; i < 3 * kColours; ++i) pc::OutByte(pc_ports::kDacData, palette[i]);
}

// The next byte of the file; a read past the end leaves the last byte in the buffer.
uint8_t ReadByte(uint16_t handle) {
  dos::Read(handle, &scope_ds.BackdropByte, 1);
  return scope_ds.BackdropByte;
}

// File entries are blue, green, red, reserved of 0..255; the palette keeps red, green, blue
// of 0..63.
void ReadPalette(uint16_t handle) {
  for (int entry = 0; entry < kColours; ++entry) {
    uint8_t* rgb = scope_ds.BackdropPalette + 3 * entry;
    rgb[2] = ReadByte(handle) >> 2;
    rgb[1] = ReadByte(handle) >> 2;
    rgb[0] = ReadByte(handle) >> 2;
    ReadByte(handle);
  }
}

// Rows are stored bottom row first. The file is read until it ends or the picture is full:
// bytes after the 64,000 pixels are not part of it.
void ReadPixels(uint16_t handle) {
  uint16_t x = 0;
  int y = kHeight - 1;
  while (y >= 0) {
    const uint16_t count =
        dos::Read(handle, scope_ds.BackdropBlock, sizeof(scope_ds.BackdropBlock));
    if (count == 0) return;
    for (uint16_t i = 0; i < count && y >= 0; ++i) {
      pc::PokeByte(pc::FarPtr{kScreenSegment, static_cast<uint16_t>(y * kWidth + x)},
                   scope_ds.BackdropBlock[i]);
      if (++x == kWidth) {
        x = 0;
        --y;
      }
    }
  }
}

// The strictly brightest entry, so the lowest index of equals; an all-black palette leaves
// ScopeColour as it was.
void ChooseScopeColour() {
  int best = 0;
  for (int index = 0; index < kColours; ++index) {
    const uint8_t* rgb = scope_ds.BackdropPalette + 3 * index;
    const int sum = rgb[0] + rgb[1] + rgb[2];
    if (sum > best) {
      best = sum;
      scope_ds.ScopeColour = static_cast<uint8_t>(index);
    }
  }
}

}  // namespace

void LoadBackdrop() {
  uint16_t handle = 0;
  if (!dos::Open(shared_ds.BackdropPath, &handle)) return;
  // A file shorter than the header must not pass on the last picture's header bytes.
  std::memset(scope_ds.BackdropHeader, 0, sizeof(scope_ds.BackdropHeader));
  dos::Read(handle, scope_ds.BackdropHeader, sizeof(scope_ds.BackdropHeader));
  if (HeaderFits()) {
    // The picture is put together while every colour is black, then shown at once.
    LoadColours(kBlackPalette);
    ReadPalette(handle);
    ReadPixels(handle);
    LoadColours(scope_ds.BackdropPalette);
    ChooseScopeColour();
  }
  dos::Close(handle);
}
