/*
 * Emulates the VGA colour registers behind three I/O ports, and the memory clearing and palette
 * reset of a mode change. A colour passes through the data port as three successive bytes, so the
 * read and write sides each keep an index and a component counter. Written bytes gather in
 * pending_ and reach dac_ only with the third one. SetMode reloads dac_ from DefaultPalette,
 * whereas TextColour answers straight from the fixed table and ignores dac_.
 */
#include "platform/vga.h"

#include <cstring>

#include "hardware/pc_ports.h"

namespace platform {

namespace {

// Entry 6 has its green halved from 42 to 21, which makes it brown instead of dark yellow.
constexpr Rgb6 kEgaColours[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                  {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                  {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// The 24-step hue wheel of the default palette, blue through magenta, red, yellow, green and
// cyan back to blue. steps[0] is the low level, steps[4] the high one.
void AppendHueWheel(std::array<Rgb6, 256>& palette, int& index, const uint8_t (&steps)[5]) {
  const uint8_t low = steps[0];
  const uint8_t high = steps[4];
  // Each sixth of the wheel moves one component from low to high or back.
  for (int h = 0; h < 24; ++h) {
    // On the first wheel h = 5 falls in sixth 1 at step 1: red 63, green 0, blue steps[3] = 47.
    const int step = h % 4;
    uint8_t r = low, g = low, b = low;
    switch (h / 4) {
      case 0:
        r = steps[step];
        b = high;
        break;  // blue -> magenta
      case 1:
        r = high;
        b = steps[4 - step];
        break;  // magenta -> red
      case 2:
        r = high;
        g = steps[step];
        break;  // red -> yellow
      case 3:
        r = steps[4 - step];
        g = high;
        break;  // yellow -> green
      case 4:
        g = high;
        b = steps[step];
        break;  // green -> cyan
      default:
        g = steps[4 - step];
        b = high;
        break;  // cyan -> blue
    }
    palette[index++] = Rgb6{r, g, b};
  }
}

// Three intensities, each at three saturations.
constexpr uint8_t kWheels[9][5] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                   {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                   {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};

}  // namespace

// Fills 16 + 16 + 9 x 24 = 248 entries; the last eight are black.
std::array<Rgb6, 256> Vga::DefaultPalette() {
  std::array<Rgb6, 256> palette{};
  int index = 0;
  for (const Rgb6& c : kEgaColours) palette[index++] = c;
  for (uint8_t g : kGreys) palette[index++] = Rgb6{g, g, g};
  for (const auto& wheel : kWheels) AppendHueWheel(palette, index, wheel);
  while (index < 256) palette[index++] = Rgb6{0, 0, 0};
  return palette;
}

Rgb6 Vga::TextColour(uint8_t colour) {
  return kEgaColours[colour & 15];
}

// The memory is kept but not owned, and must reach at least BFFFFh, the last byte SetMode clears.
Vga::Vga(PortBus& bus, uint8_t* memory) : memory_(memory), dac_(DefaultPalette()) {
  bus.Claim(pc_ports::kDacReadIndex, 3, this);
}

void Vga::SetMode(uint8_t mode) {
  mode_ = mode;
  page_ = 0;
  if (mode == 0x13) {
    std::memset(memory_ + kGraphicsBase, 0, 0x10000);
  } else {
    // Covers eight pages of 4096 bytes with spaces in attribute 07h, so whichever page SelectPage
    // picks starts blank.
    for (uint32_t a = kTextBase; a < kTextBase + 0x8000; a += 2) {
      memory_[a] = 0x20;
      memory_[a + 1] = 0x07;
    }
  }
  dac_ = DefaultPalette();
  // A colour left half transferred is dropped; both indices stay where they were.
  write_component_ = read_component_ = 0;
}

void Vga::SelectPage(uint8_t page) {
  page_ = page & 7;
}

uint8_t Vga::ReadByte(uint16_t port, Nanoseconds) {
  if (port == pc_ports::kDacWriteIndex) return write_index_;
  if (port != pc_ports::kDacData) return 0xFF;
  const Rgb6& c = dac_[read_index_];
  const uint8_t components[3] = {c.red, c.green, c.blue};
  const uint8_t value = components[read_component_];
  if (++read_component_ == 3) {
    read_component_ = 0;
    // The 8-bit index wraps from 255 to 0, so a long read runs round the palette.
    ++read_index_;
  }
  return value;
}

void Vga::WriteByte(uint16_t port, uint8_t value, Nanoseconds) {
  switch (port) {
    case pc_ports::kDacReadIndex:
      read_index_ = value;
      read_component_ = 0;
      return;
    case pc_ports::kDacWriteIndex:
      write_index_ = value;
      write_component_ = 0;
      return;
    case pc_ports::kDacData:
      // Keeping six bits holds each component to 0..63.
      pending_[write_component_] = value & 0x3F;
      if (++write_component_ == 3) {
        dac_[write_index_++] = Rgb6{pending_[0], pending_[1], pending_[2]};
        write_component_ = 0;
      }
      return;
    default:
      return;
  }
}

}  // namespace platform
